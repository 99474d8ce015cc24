#include "platform/render/PlacedBounds.h"

#include <cmath>

#include "platform/render/PrimitiveMesh.h"

namespace engine {
namespace {

// Half the mesh's size along each local axis.
glm::vec3 HalfExtents(PrimitiveMesh kind, float capsuleStraight) {
  switch (kind) {
    case PrimitiveMesh::Capsule:
      return {0.5f, 0.5f + capsuleStraight * 0.5f, 0.5f};
    case PrimitiveMesh::Cylinder:
      return {0.5f, 1.f, 0.5f};
    case PrimitiveMesh::Plane:
      return {5.f, 0.f, 5.f};
    case PrimitiveMesh::Quad:
      return {0.5f, 0.5f, 0.f};
    default:
      return glm::vec3(0.5f);
  }
}

glm::vec3 WorldHalfExtents(const glm::mat4& model, glm::vec3 half) {
  glm::vec3 out(0.f);
  for (int axis = 0; axis < 3; ++axis) out += glm::abs(glm::vec3(model[axis])) * half[axis];
  return out;
}

}  // namespace

glm::vec3 PlacedHalf(const MeshRenderer::Placement& place) {
  return place.shape
             ? WorldHalfExtents(place.model, (place.shape->high - place.shape->low) * 0.5f)
             : WorldHalfExtents(place.model, HalfExtents(place.mesh, place.capsuleStraight));
}

glm::vec3 PlacedCenter(const MeshRenderer::Placement& place) {
  return place.shape ? glm::vec3(place.model *
                                 glm::vec4((place.shape->low + place.shape->high) * 0.5f, 1.f))
                     : glm::vec3(place.model[3]);
}

bool FinitePlacement(const glm::mat4& m) {
  for (int c = 0; c < 4; ++c) {
    for (int r = 0; r < 4; ++r) {
      if (!std::isfinite(m[c][r])) return false;
    }
  }
  return true;
}

}  // namespace engine
