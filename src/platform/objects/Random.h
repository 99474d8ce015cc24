#pragma once

namespace engine {

// The current engine's seeded random numbers.
class Random {
 public:
  // Uniform integer in [minInclusive, maxExclusive).
  static int Range(int minInclusive, int maxExclusive);
  static float Range(float minInclusive, float maxInclusive);
  static float value();
};

}  // namespace engine
