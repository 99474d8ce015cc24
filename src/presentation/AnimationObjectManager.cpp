/*
 * Plays two-stage scale tweens on an object or on its active direct children. Growth and Shrinked
 * kill the tweens a transform already has and start the first stage through ScaleThen, whose
 * completion starts the second stage in _Growth or _Shrinked. The transform is held by a reference
 * between stages, so one destroyed midway ends the chain without running the caller's action. When
 * children are animated, the action goes with one child alone, so it runs at most once per call.
 */
#include "presentation/AnimationObjectManager.h"

#include <utility>
#include <vector>

#include "platform/animation/Tweens.h"
#include "platform/objects/GameObject.h"
#include "platform/objects/Ref.h"
#include "platform/objects/Transform.h"

namespace Anim {

namespace {

constexpr glm::vec3 kZero(0.f);

// The direct children found among the active objects of the hierarchy.
std::vector<engine::Transform*> ActiveChildren(engine::Transform& transform) {
  std::vector<engine::Transform*> out;
  for (size_t i = 0; i < transform.childCount(); ++i) {
    engine::Transform* child = transform.GetChild(i);
    if (child->gameObject().activeSelf()) out.push_back(child);
  }
  return out;
}

// Runs `step` on the transform if it still exists when the tween completes.
engine::Tween& ScaleThen(engine::Transform& transform, glm::vec3 to, float duration,
                         std::function<void(engine::Transform&)> step) {
  engine::Ref<engine::Transform> ref(transform);
  return engine::Tweens::Scale(transform, to, duration).OnComplete([ref, step = std::move(step)] {
    if (engine::Transform* t = ref.get()) step(*t);
  });
}

}  // namespace

void AnimationObjectManager::Growth(engine::Transform& transform, glm::vec3 targetSize,
                                    float duration, bool onParent, const Action& onComplete) {
  transform.gameObject().SetActive(true);
  if (!onParent) {
    // Nothing to grow from zero to zero: the object stays switched on, no tween starts and
    // onComplete is not run.
    if (transform.localScale() == kZero && transform.localScale() == targetSize) return;
    transform.set_localScale(kZero);
    engine::Tweens::Kill(transform);
    // A target of 2 grows to 2.2 in one duration and settles back to 2 in another, so the whole
    // takes twice the duration. The lambda copies onComplete, since the caller's object may be
    // gone by then.
    ScaleThen(transform, targetSize * 1.1f, duration,
              [=](engine::Transform& t) { _Growth(t, targetSize, duration, onComplete); });
    return;
  }
  bool first = true;
  for (engine::Transform* child : ActiveChildren(transform)) {
    // Each child grows back to the scale it has now, so this is read before it is zeroed;
    // targetSize plays no part here.
    glm::vec3 size = child->localScale();
    child->gameObject().SetActive(true);
    child->set_localScale(kZero);
    engine::Tweens::Kill(*child);
    Action action = first ? onComplete : Action{};
    first = false;
    ScaleThen(*child, size * 1.1f, duration,
              [=](engine::Transform& t) { _Growth(t, size, duration, action); });
  }
}

void AnimationObjectManager::_Growth(engine::Transform& transform, glm::vec3 targetSize,
                                     float duration, Action onComplete) {
  engine::Tweens::Scale(transform, targetSize, duration)
      .OnComplete([onComplete = std::move(onComplete)] {
        // An empty std::function throws when called, and the children after the first carry one.
        if (onComplete) onComplete();
      });
}

void AnimationObjectManager::Shrinked(engine::Transform& transform, float duration, bool onParent,
                                      const Action& onComplete) {
  auto swell = [duration](engine::Transform& t, bool parentFlag, const Action& action) {
    glm::vec3 normalSize = t.localScale();
    engine::Tweens::Kill(t);
    // With a duration of 0.4 the swell takes 0.2 and the shrinking 0.4, so 0.6 in all.
    ScaleThen(t, normalSize * 1.1f, duration * 0.5f,
              [=](engine::Transform& tt) { _Shrinked(tt, kZero, duration, parentFlag, action); });
  };
  if (!onParent) {
    if (transform.localScale() == kZero) return;
    swell(transform, false, onComplete);
    return;
  }
  bool first = true;
  for (engine::Transform* child : ActiveChildren(transform)) {
    // Skipped before `first` is cleared, so the action goes to the first child that really
    // shrinks.
    if (child->localScale() == kZero) continue;
    swell(*child, true, first ? onComplete : Action{});
    first = false;
  }
}

void AnimationObjectManager::_Shrinked(engine::Transform& transform, glm::vec3 /*normalSize*/,
                                       float duration, bool onParent, Action onComplete) {
  ScaleThen(transform, kZero, duration,
            [onParent, onComplete = std::move(onComplete)](engine::Transform& t) {
              engine::Ref<engine::Transform> ref(t);
              engine::Ref<engine::Transform> parent(t.parent());
              if (onComplete) onComplete();
              // The action may have removed the object, or its parent, at once.
              engine::Transform* shrunk = ref.get();
              if (shrunk) {
                shrunk->gameObject().SetActive(false);
                // The action may have moved the object, so its present parent is the one to hide.
                // The parent noted earlier serves when the object itself is gone.
                parent = shrunk->parent();
              }
              if (onParent && parent) parent->gameObject().SetActive(false);
            });
}

}  // namespace Anim
