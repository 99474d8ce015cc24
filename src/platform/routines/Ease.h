#pragma once

namespace engine {

enum class Ease { Linear, InQuad, OutQuad, InOutQuad, OutBack };

// Maps linear progress t in [0, 1] through the curve; 0 and 1 are fixed points.
float Evaluate(Ease ease, float t);

}  // namespace engine
