#include "platform/objects/RandomSource.h"

#include <random>

namespace engine {

struct RandomSource::Generator {
  std::mt19937_64 engine;
};

RandomSource::RandomSource(uint64_t seed)
    : generator_(std::make_unique<Generator>(Generator{std::mt19937_64(seed)})) {}

RandomSource::~RandomSource() = default;

void RandomSource::Seed(uint64_t seed) {
  generator_->engine.seed(seed);
}

int RandomSource::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  // Distributions are implementation-defined; plain modulo-free scaling keeps runs
  // identical across standard libraries.
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
  uint64_t limit = UINT64_MAX - UINT64_MAX % span;
  uint64_t draw;
  do {
    draw = generator_->engine();
  } while (draw >= limit);
  return static_cast<int>(minInclusive + static_cast<int64_t>(draw % span));
}

float RandomSource::Range(float minInclusive, float maxInclusive) {
  double unit = static_cast<double>(generator_->engine() >> 11) * (1.0 / 9007199254740991.0);
  return static_cast<float>(minInclusive + (maxInclusive - minInclusive) * unit);
}

}  // namespace engine
