#pragma once

#include <cstdint>

#include "platform/objects/EngineSystem.h"

struct _SDL_GameController;

namespace engine {

class Engine;

// The state behind the Haptics facade, and the game controller it rumbles. SDL's controller
// support is started on the first pulse in a windowed engine only, and ended with the engine.
class HapticsSystem final : public EngineSystem {
 public:
  explicit HapticsSystem(Engine& engine);
  ~HapticsSystem() override;
  HapticsSystem(const HapticsSystem&) = delete;
  HapticsSystem& operator=(const HapticsSystem&) = delete;

  void Vibrate(int milliseconds);
  bool enabled() const { return enabled_; }
  void set_enabled(bool enabled) { enabled_ = enabled; }
  int pulses() const { return pulses_; }
  int64_t totalMilliseconds() const { return totalMilliseconds_; }

 private:
  void Rumble(int milliseconds);
  bool FindController();
  void CloseController();

  Engine& engine_;
  bool enabled_ = true;
  int pulses_ = 0;
  int64_t totalMilliseconds_ = 0;
  bool sdlStarted_ = false;
  bool sdlFailed_ = false;
  _SDL_GameController* controller_ = nullptr;
};

}  // namespace engine
