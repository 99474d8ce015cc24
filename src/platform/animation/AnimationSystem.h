#pragma once

#include <cstddef>
#include <vector>

#include "platform/objects/EngineSystem.h"

namespace engine {

class Animator;

// Advances every registered animator once per frame (step 8), in the order they were enabled.
// Animators register themselves while enabled on an active object, so no scene walk is needed.
// Event handlers may start states, deactivate or destroy objects, or enable other animators;
// an animator enabled during the pass first advances on the next frame.
class AnimationSystem : public EngineSystem {
 public:
  explicit AnimationSystem(Engine& engine) : engine_(engine) {}

  void Animate(double dt) override;
  void Register(Animator& animator);
  void Unregister(Animator& animator);
  size_t animatorCount() const;

 private:
  void Compact();

  Engine& engine_;
  std::vector<Animator*> animators_;
  bool iterating_ = false;
  bool holes_ = false;
};

}  // namespace engine
