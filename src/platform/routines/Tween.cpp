/*
 * Advances one tween through its delay, its start and its eased updates. Step returns true only on
 * the call that reaches the end, and false after that or after a kill. The completion is left to
 * RunCompletion, so the caller decides when it runs.
 */
#include "platform/routines/Tween.h"

#include <algorithm>

namespace engine {

Tween::Tween(OwnerKey target, double duration, std::function<bool()> start,
             std::function<void(float)> update)
    : target_(target), duration_(duration), start_(std::move(start)), update_(std::move(update)) {}

Tween& Tween::SetDelay(double seconds) {
  delay_ = std::max(0.0, seconds);
  return *this;
}
Tween& Tween::SetUpdate(bool unscaled) {
  unscaled_ = unscaled;
  return *this;
}
Tween& Tween::SetEase(Ease ease) {
  ease_ = ease;
  return *this;
}
Tween& Tween::OnComplete(std::function<void()> action) {
  onComplete_ = std::move(action);
  return *this;
}

bool Tween::Step(double dt, bool targetAlive) {
  if (done_ || killed_) return false;
  if (!targetAlive) {
    killed_ = true;
    return false;
  }
  if (delay_ > 0) {
    delay_ -= dt;
    if (delay_ > 0) return false;
    // With 0.1 s of delay left and a 0.25 s step, 0.15 s goes to the tween.
    dt = -delay_;  // what is left of this step carries into the tween
    delay_ = 0;
  }
  if (!started_) {
    started_ = true;
    if (!start_()) {
      killed_ = true;
      return false;
    }
  }
  elapsed_ += dt;
  float t = duration_ <= 0 ? 1.f : static_cast<float>(std::min(1.0, elapsed_ / duration_));
  // Absorbs rounding in the summed steps, so the last update gets exactly 1.
  if (elapsed_ + 1e-9 >= duration_) t = 1.f;
  update_(t >= 1.f ? 1.f : Evaluate(ease_, t));
  if (t >= 1.f) done_ = true;
  return done_;
}

void Tween::RunCompletion() {
  if (onComplete_) {
    // Moved out first, so the action runs once even if it leads back here.
    auto action = std::move(onComplete_);
    onComplete_ = nullptr;
    action();
  }
}

}  // namespace engine
