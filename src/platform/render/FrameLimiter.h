#pragma once

namespace engine {

// Paces frames to the target frame rate by sleeping, never by spinning. Frames are due at
// fixed steps, so sleeps that end a little early or late do not change the average rate; a
// frame more than one step late resets the schedule instead of rushing to catch up.
class FrameLimiter {
 public:
  // The length of a frame; a target of 0 or below means the usual 60.
  static double Period(int targetFps);

  // At the end of a frame, at `now` seconds: how long to wait before the next one starts.
  double Delay(double now, int targetFps);
  // Sleeps for Delay(now) on SDL's clock.
  void Wait(int targetFps);

 private:
  bool started_ = false;
  double due_ = 0;
};

}  // namespace engine
