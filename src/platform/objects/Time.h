#pragma once

#include <cstdint>

namespace engine {

// Clocks of the current engine. Inside FixedUpdate, deltaTime is the physics step.
class Time {
 public:
  static float time();
  static float deltaTime();
  static float unscaledDeltaTime();
  static float unscaledTime();
  static float realtimeSinceStartup();
  static float fixedDeltaTime();
  // Game time since the last physics step, for drawing what moves in steps where it is now.
  static float fixedStepLag();
  static float timeScale();
  static void set_timeScale(float scale);
  static int64_t frameCount();
};

}  // namespace engine
