#pragma once

#include <memory>
#include <vector>

#include "platform/objects/Object.h"
#include "platform/routines/Tween.h"

namespace engine {

// Advances every tween once per frame (step 7), then runs the completions of those that
// finished. A tween added during the update first moves on the next one.
class TweenManager {
 public:
  Tween& Add(std::unique_ptr<Tween> tween);
  void Update(double deltaTime, double unscaledDeltaTime);
  // Stops every tween on the target without running its completion.
  int Kill(ObjectId target);
  int CountFor(ObjectId target) const;
  size_t activeCount() const;
  void Clear() { tweens_.clear(); }

 private:
  std::vector<std::unique_ptr<Tween>> tweens_;
  bool updating_ = false;
};

}  // namespace engine
