/*
 * Turns tween progress into eased progress with plain polynomials, without clamping t.
 */
#include "platform/routines/Ease.h"

namespace engine {

float Evaluate(Ease ease, float t) {
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InQuad:
      return t * t;
    case Ease::OutQuad:
      return t * (2.f - t);
    case Ease::InOutQuad:
      return t < 0.5f ? 2.f * t * t : -1.f + (4.f - 2.f * t) * t;
    case Ease::OutBack: {
      constexpr float s = 1.70158f;
      float u = t - 1.f;
      // Overshoots before settling: t = 0.5 gives about 1.088.
      return u * u * ((s + 1.f) * u + s) + 1.f;
    }
  }
  return t;
}

}  // namespace engine
