/*
 * Drives animators from a list that may change while it is being walked. New entries go to the
 * end, removed ones become null slots, and Compact closes the gaps after the pass without changing
 * the order.
 */
#include "platform/animation/AnimationSystem.h"

#include <algorithm>

#include "platform/animation/Animator.h"
#include "platform/objects/Engine.h"

namespace engine {

void AnimationSystem::Animate(double dt) {
  const double unscaled = engine_.clock().unscaledDeltaTime();
  iterating_ = true;
  const size_t count = animators_.size();
  for (size_t i = 0; i < count; ++i) {
    // Read from the vector by index each time, since a handler that enables an animator may make
    // the vector reallocate.
    Animator* a = animators_[i];
    if (!a || !a->isActiveAndEnabled()) continue;
    a->Advance(a->unscaledTime ? unscaled : dt);
  }
  iterating_ = false;
  Compact();
}

void AnimationSystem::Register(Animator& animator) {
  // A second entry would advance the animator twice per frame.
  if (std::find(animators_.begin(), animators_.end(), &animator) != animators_.end()) return;
  animators_.push_back(&animator);
}

void AnimationSystem::Unregister(Animator& animator) {
  auto it = std::find(animators_.begin(), animators_.end(), &animator);
  if (it == animators_.end()) return;
  // A hole while the pass runs, so the indexes of the others stay put.
  *it = nullptr;
  holes_ = true;
  if (!iterating_) Compact();
}

size_t AnimationSystem::animatorCount() const {
  return static_cast<size_t>(
      std::count_if(animators_.begin(), animators_.end(), [](Animator* a) { return a; }));
}

void AnimationSystem::Compact() {
  if (!holes_) return;
  animators_.erase(std::remove(animators_.begin(), animators_.end(), nullptr), animators_.end());
  holes_ = false;
}

}  // namespace engine
