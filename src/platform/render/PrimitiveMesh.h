#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <utility>
#include <vector>

#include "platform/objects/FieldList.h"

namespace engine {

// The built-in meshes, sized as game engines usually size them: a unit box, a sphere of
// diameter 1, a capsule and a cylinder of diameter 1 and height 2 along Y, a 10 x 10 plane
// facing +Y and a unit quad facing -Z (toward a camera looking along +Z).
enum class PrimitiveMesh { Box, Sphere, Capsule, Cylinder, Plane, Quad };

// Half the side of the built-in plane: it spans -5..5 in x and z.
constexpr float kPlaneHalfSize = 5.f;

template <>
struct EnumNames<PrimitiveMesh> {
  static constexpr bool defined = true;
  static constexpr std::pair<const char*, PrimitiveMesh> values[] = {
      {"box", PrimitiveMesh::Box},         {"sphere", PrimitiveMesh::Sphere},
      {"capsule", PrimitiveMesh::Capsule}, {"cylinder", PrimitiveMesh::Cylinder},
      {"plane", PrimitiveMesh::Plane},     {"quad", PrimitiveMesh::Quad},
  };
};

struct MeshVertex {
  glm::vec3 position{0.f};
  glm::vec3 normal{0.f, 1.f, 0.f};
};

// Indexed triangles, each wound counter-clockwise seen from the side its normals face
// (cross(b - a, c - a) points outward).
struct MeshData {
  std::vector<MeshVertex> vertices;
  std::vector<uint16_t> indices;
};

// How many sides round meshes get. Software GL pays for every triangle, so a round thing
// small on screen is drawn with fewer.
enum class MeshDetail { Tiny, Coarse, Medium, Fine };

// The sides around a round mesh of this detail.
int SidesAround(MeshDetail detail);
// The least detail whose outline strays less than a pixel from the true circle, for a round
// mesh whose radius is `pixels` on screen; the finest beyond that.
MeshDetail DetailForRadius(float pixels);

MeshData BuildPrimitiveMesh(PrimitiveMesh kind, MeshDetail detail = MeshDetail::Fine);
// The standard cylinder's two end discs without the band between them, for a cylinder too
// thin for its band to cover a pixel; with `side` +1 or -1, only the end facing that way
// along Y (the one an eye on that side sees: the other faces away from it).
MeshData BuildCylinderEnds(MeshDetail detail = MeshDetail::Fine, int side = 0);
// A capsule of diameter 1 along Y whose straight middle is `straight` long, so it is
// 1 + straight tall; the standard capsule has a straight middle of 1.
MeshData BuildCapsule(float straight, MeshDetail detail = MeshDetail::Fine);

}  // namespace engine
