#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/AnimationClip.h"
#include "platform/objects/Component.h"
#include "platform/objects/FieldList.h"
#include "platform/objects/Ref.h"

namespace engine {

struct AnimationProperty;

// Plays named states (clips of keyframed tracks and events) on its object and the objects
// below it. The AnimationSystem advances every active, enabled animator once per frame, after
// the tweens; a disabled one holds its pose. On every enable the default state starts over.
// Events send their message (SendMessage) to the components of the animator's own object,
// each exactly once per pass through the clip, even when one frame jumps over several.
class Animator : public Component {
 public:
  static constexpr const char* kTypeName = "Animator";

  std::vector<AnimationClip> states;
  std::string defaultState;
  // Runs on real time, for UI that must move while the game is paused.
  bool unscaledTime = false;

  static void Reflect(FieldList<Animator>& f);

  // Starts the state from its beginning, even when it is already playing, and applies its
  // first pose at once. An unknown name is warned about and changes nothing.
  void Play(std::string_view state);
  const AnimationClip* FindState(std::string_view name) const;

  // Empty before any state has started.
  const std::string& currentState() const { return stateName_; }
  // Time through the current state over its length; a looping state counts its passes
  // (1.5 is halfway through the second).
  float normalizedTime() const;
  // Seconds into the current pass.
  float stateTime() const { return static_cast<float>(time_); }
  // A state is running: started, not at the end of a one-shot clip, animator active and enabled.
  bool isPlaying() const;

  // Moves the current state on by `dt` seconds: the pose first, then the events passed.
  void Advance(double dt);

  void OnEnable() override;
  void OnDisable() override;

 private:
  struct Binding {
    Ref<GameObject> target;
    const AnimationProperty* property = nullptr;
  };

  void Bind();
  bool Sample(double t);
  bool FireEvents(double upTo);
  bool StillPlaying(uint64_t serial) const;
  void WarnOnce(const std::string& key, const std::string& text);
  bool HasState() const;

  size_t state_ = 0;
  bool hasState_ = false;
  std::string stateName_;
  double time_ = 0;
  int passes_ = 0;
  size_t nextEvent_ = 0;
  bool finished_ = false;
  uint64_t playSerial_ = 0;
  std::vector<Binding> bindings_;
  std::string message_;
  std::vector<std::string> warned_;
};

}  // namespace engine
