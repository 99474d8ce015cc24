/*
 * Advances the real, unscaled and scaled clocks once a frame and pays scaled time out to physics
 * in fixed steps.
 */
#include "platform/routines/Clock.h"

#include <algorithm>

namespace engine {

void Clock::BeginFrame(double realDelta) {
  realDelta = std::max(0.0, realDelta);
  realtime_ += realDelta;
  // A 2 s stall counts as 1/3 s here, while realtime_ keeps the full 2 s.
  unscaledDeltaTime_ = std::min(realDelta, kMaxFrameDelta);
  deltaTime_ = unscaledDeltaTime_ * timeScale_;
  unscaledTime_ += unscaledDeltaTime_;
  time_ += deltaTime_;
  accumulator_ += deltaTime_;
  ++frameCount_;
}

bool Clock::TakeFixedStep() {
  if (accumulator_ + kEpsilon < kFixedDelta) return false;
  accumulator_ = std::max(0.0, accumulator_ - kFixedDelta);
  fixedTime_ += kFixedDelta;
  return true;
}

}  // namespace engine
