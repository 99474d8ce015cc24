#pragma once

#include <functional>

#include "platform/routines/Ease.h"
#include "platform/routines/OwnerKey.h"

namespace engine {

// One running tween: waits out its delay, reads its start value, then drives its target
// from 0 to 1 over its duration. The target is held by id: once it is destroyed the tween is
// dropped without completing.
class Tween {
 public:
  // `start` reads the start value (false: target gone); `update` applies eased progress.
  Tween(OwnerKey target, double duration, std::function<bool()> start,
        std::function<void(float)> update);

  Tween& SetDelay(double seconds);
  // Runs on unscaled time, so it keeps going while the game is paused.
  Tween& SetUpdate(bool unscaled);
  Tween& SetEase(Ease ease);
  Tween& OnComplete(std::function<void()> action);

  OwnerKey target() const { return target_; }
  double duration() const { return duration_; }
  bool unscaled() const { return unscaled_; }
  bool isDone() const { return done_; }
  bool started() const { return started_; }
  bool killed() const { return killed_; }
  void Kill() { killed_ = true; }

  // Advances by dt seconds; true when this call finished the tween. A tween whose target is
  // gone is dropped.
  bool Step(double dt, bool targetAlive);
  void RunCompletion();

 private:
  OwnerKey target_;
  double duration_;
  double delay_ = 0;
  double elapsed_ = 0;
  Ease ease_ = Ease::OutQuad;
  bool unscaled_ = false;
  bool started_ = false;
  bool done_ = false;
  bool killed_ = false;
  std::function<bool()> start_;
  std::function<void(float)> update_;
  std::function<void()> onComplete_;
};

}  // namespace engine
