#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <glm/glm.hpp>
#include <map>
#include <random>
#include <utility>
#include <vector>

#include "app/InputScript.h"
#include "platform/input/PointerEvent.h"
#include "platform/objects/Object.h"
#include "platform/objects/Ref.h"

namespace engine {
class Engine;
class GameObject;
class RectTransform;
}  // namespace engine
class PlayerMovement;
class PointMovement;

// Plays the game the way a person would: it looks at the screen and the stage, and touches.
// It presses play, poses each character for the wall on its way by dragging the drag points
// to where the wall's targets are, presses ready, continues from the win screen (sometimes
// with the bonus) and retries from the lose screen; a leave dialog or settings panel it finds
// open, it closes. It never moves anything itself: every change it makes goes through injected
// pointer events.
class Autoplayer {
 public:
  Autoplayer(engine::Engine& engine, uint64_t seed);

  // Before every frame: queues or injects the touches for this frame.
  void Tick();

  // When off, it leaves the pose alone and hurries every wall: a run that loses.
  void set_posing(bool on) { posing_ = on; }
  // Shifts where the hands are put (world metres): a small shift leaves the targets untouched.
  void set_handAim(glm::vec3 offset) { handAim_ = offset; }
  // Where its touches go: by default straight into the engine's input, as injected events.
  using Hand = std::function<void(const engine::PointerEvent&)>;
  void set_hand(Hand hand) { hand_ = std::move(hand); }
  int wins() const { return wins_; }
  int losses() const { return losses_; }
  // Every event it injected, in the --input format, kept only while recording is on.
  const std::vector<InputEvent>& injected() const { return injected_; }
  void set_recording(bool on) { recording_ = on; }

 private:
  struct Drag {
    engine::Ref<PointMovement> point;
    glm::vec3 destination{0.f};
    bool wholeBody = false;
    float bodyDrop = 0.f;
  };

  void Inject(engine::PointerEvent::Kind kind, glm::vec2 at);
  void Tap(const engine::RectTransform* rect);
  void Watch();
  void PlayWall();
  void PlanWall(engine::GameObject& wall);
  void PlanCharacter(PlayerMovement& character, const std::string& suffix,
                     const std::map<std::string, glm::vec3>& targets);
  void StartDrag(const Drag& drag);
  bool ReadyShown() const;

  engine::Engine& engine_;
  std::mt19937_64 random_;
  std::deque<engine::PointerEvent> pending_;
  std::deque<Drag> drags_;
  std::vector<InputEvent> injected_;
  // Standing head height above the body root, measured when a character is first seen.
  std::map<uint64_t, float> headHeight_;
  int plannedWall_ = -1;
  engine::ObjectId plannedLevel_;
  bool readyPending_ = false;
  int cooldown_ = 0;
  int lastState_ = -1;
  bool posing_ = true;
  bool recording_ = false;
  Hand hand_;
  glm::vec3 handAim_{0.f};
  int wins_ = 0;
  int losses_ = 0;
};
