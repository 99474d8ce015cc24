#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/routines/OwnerKey.h"
#include "platform/routines/Tween.h"

namespace engine {

// Advances every tween once per frame (step 7), then runs the completions of those that
// finished. A tween added during the update first moves on the next one.
class TweenManager {
 public:
  // `isAlive` tells whether a tween's target still exists.
  explicit TweenManager(std::function<bool(OwnerKey)> isAlive) : isAlive_(std::move(isAlive)) {}
  Tween& Add(std::unique_ptr<Tween> tween);
  void Update(double deltaTime, double unscaledDeltaTime);
  // Stops every tween on the target without running its completion.
  int Kill(OwnerKey target);
  int CountFor(OwnerKey target) const;
  size_t activeCount() const;
  void Clear() { tweens_.clear(); }

 private:
  std::vector<std::unique_ptr<Tween>> tweens_;
  std::function<bool(OwnerKey)> isAlive_;
  bool updating_ = false;
};

}  // namespace engine
