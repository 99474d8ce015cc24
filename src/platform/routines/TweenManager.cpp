/*
 * Steps the tweens it owns and erases the finished and killed ones. Update first moves them all,
 * then runs completions, then erases, so callbacks can add or kill tweens without disturbing the
 * loops. Outside an update, Kill erases at once.
 */
#include "platform/routines/TweenManager.h"

#include <algorithm>

namespace engine {

Tween& TweenManager::Add(std::unique_ptr<Tween> tween) {
  tweens_.push_back(std::move(tween));
  return *tweens_.back();
}

void TweenManager::Update(double deltaTime, double unscaledDeltaTime) {
  updating_ = true;
  std::vector<Tween*> finished;
  // Taken once: tweens added from inside Step land past it.
  size_t count = tweens_.size();
  for (size_t i = 0; i < count; ++i) {
    Tween& tween = *tweens_[i];
    double dt = tween.unscaled() ? unscaledDeltaTime : deltaTime;
    if (tween.Step(dt, isAlive_(tween.target()))) finished.push_back(&tween);
  }
  // Completions may add tweens or kill others: the list owns tweens through pointers that
  // stay put, and nothing is erased until they have all run.
  for (Tween* tween : finished) {
    if (!tween->killed()) tween->RunCompletion();
  }
  updating_ = false;
  std::erase_if(tweens_, [](const auto& t) { return t->isDone() || t->killed(); });
}

int TweenManager::Kill(OwnerKey target) {
  int n = 0;
  for (auto& tween : tweens_) {
    // A finished tween is passed over, so a kill from one completion does not cancel another that
    // is still due.
    if (tween->target() == target && !tween->killed() && !tween->isDone()) {
      tween->Kill();
      ++n;
    }
  }
  // During an update the mark is enough: Step skips killed tweens and Update erases them.
  if (!updating_) {
    std::erase_if(tweens_, [](const auto& t) { return t->killed(); });
  }
  return n;
}

int TweenManager::CountFor(OwnerKey target) const {
  return static_cast<int>(std::count_if(tweens_.begin(), tweens_.end(), [&](const auto& t) {
    return t->target() == target && !t->killed() && !t->isDone();
  }));
}

size_t TweenManager::activeCount() const {
  return static_cast<size_t>(std::count_if(
      tweens_.begin(), tweens_.end(), [](const auto& t) { return !t->killed() && !t->isDone(); }));
}

}  // namespace engine
