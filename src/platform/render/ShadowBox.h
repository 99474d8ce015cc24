#pragma once

#include <glm/glm.hpp>
#include <vector>

namespace engine {

// The screen box (x, y, width, height in whole pixels of a `viewport` of that size) that soft
// shadows lying on the floor at height `floorY` can fall in, each shadow given as its middle's
// x and z, its radius and its strength; false when none of it is on screen. The passes over the
// whole frame that shade the shadows need only this part of it.
bool ShadowBox(const glm::mat4& viewProjection, const std::vector<glm::vec4>& shadows, float floorY,
               glm::ivec2 viewport, glm::ivec4& box);

}  // namespace engine
