#pragma once

#include <glm/glm.hpp>

#include "platform/render/MeshRenderer.h"

namespace engine {

// The upright box in the world round a placed mesh: half its size along each world axis, and
// its middle.
glm::vec3 PlacedHalf(const MeshRenderer::Placement& place);
glm::vec3 PlacedCenter(const MeshRenderer::Placement& place);
// A placement whose matrix holds a NaN or an infinity is not drawn.
bool FinitePlacement(const glm::mat4& model);

}  // namespace engine
