#include "platform/objects/Random.h"

#include "platform/objects/Engine.h"

namespace engine {

int Random::Range(int minInclusive, int maxExclusive) {
  return Engine::current().random().Range(minInclusive, maxExclusive);
}
float Random::Range(float minInclusive, float maxInclusive) {
  return Engine::current().random().Range(minInclusive, maxInclusive);
}
float Random::value() {
  return Engine::current().random().Value();
}

}  // namespace engine
