#pragma once

#include <cstdint>
#include <random>

namespace engine {

// The engine's one source of randomness, seeded so that a run can be repeated exactly.
class RandomSource {
 public:
  explicit RandomSource(uint64_t seed = 0) : generator_(seed) {}
  void Seed(uint64_t seed) { generator_.seed(seed); }
  // Uniform integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
  int Range(int minInclusive, int maxExclusive);
  // Uniform float in [minInclusive, maxInclusive].
  float Range(float minInclusive, float maxInclusive);
  float Value() { return Range(0.f, 1.f); }

 private:
  std::mt19937_64 generator_;
};

}  // namespace engine
