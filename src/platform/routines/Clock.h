#pragma once

#include <cstdint>

namespace engine {

// The engine's clocks. Game time is real time stretched by the time scale; physics runs in
// fixed steps of game time.
class Clock {
 public:
  static constexpr double kMaxFrameDelta = 1.0 / 3.0;
  static constexpr double kFixedDelta = 0.02;
  // Time comparisons allow this much slack, so a wait of 1 s at 60 frames per second ends
  // on frame 60 even though sixty additions of 1/60 fall a hair short of 1.
  static constexpr double kEpsilon = 1e-7;

  // Step 1 of a frame.
  void BeginFrame(double realDelta);

  double time() const { return time_; }
  double unscaledTime() const { return unscaledTime_; }
  double realtimeSinceStartup() const { return realtime_; }
  double deltaTime() const { return inFixedStep_ ? kFixedDelta : deltaTime_; }
  double unscaledDeltaTime() const { return unscaledDeltaTime_; }
  double frameDeltaTime() const { return deltaTime_; }
  double fixedTime() const { return fixedTime_; }
  int64_t frameCount() const { return frameCount_; }
  double timeScale() const { return timeScale_; }
  void set_timeScale(double scale) { timeScale_ = scale < 0 ? 0 : scale; }

  // Physics accumulator, consumed by the engine's step 3.
  bool TakeFixedStep();
  void set_inFixedStep(bool on) { inFixedStep_ = on; }
  bool inFixedStep() const { return inFixedStep_; }
  // Game time the physics steps have not caught up with yet: less than one step after step 3.
  double fixedStepLag() const { return accumulator_; }

  int targetFrameRate() const { return targetFrameRate_; }
  void set_targetFrameRate(int fps) { targetFrameRate_ = fps; }
  // The frame length the headless driver uses: 1 / target frame rate, 60 when unset.
  double virtualFrameDelta() const { return 1.0 / (targetFrameRate_ > 0 ? targetFrameRate_ : 60); }

 private:
  double time_ = 0;
  double unscaledTime_ = 0;
  double realtime_ = 0;
  double deltaTime_ = 0;
  double unscaledDeltaTime_ = 0;
  double fixedTime_ = 0;
  double accumulator_ = 0;
  double timeScale_ = 1;
  int64_t frameCount_ = 0;
  int targetFrameRate_ = -1;
  bool inFixedStep_ = false;
};

}  // namespace engine
