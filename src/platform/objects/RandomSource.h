#pragma once

#include <cstdint>
#include <memory>

namespace engine {

// The engine's one source of randomness, seeded so that a run can be repeated exactly. The
// generator lives out of line: <random> is a heavy header for every file that reaches the
// engine.
class RandomSource {
 public:
  explicit RandomSource(uint64_t seed = 0);
  ~RandomSource();
  RandomSource(const RandomSource&) = delete;
  RandomSource& operator=(const RandomSource&) = delete;

  void Seed(uint64_t seed);
  // Uniform integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
  int Range(int minInclusive, int maxExclusive);
  // Uniform float in [minInclusive, maxInclusive].
  float Range(float minInclusive, float maxInclusive);
  float Value() { return Range(0.f, 1.f); }

 private:
  struct Generator;
  std::unique_ptr<Generator> generator_;
};

}  // namespace engine
