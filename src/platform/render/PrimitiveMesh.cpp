#include "platform/render/PrimitiveMesh.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>
#include <utility>

#include "platform/assets/FieldCodec.h"

namespace engine {
namespace {

// Segments around the Y axis and rings from pole to pole of a sphere.
struct Tessellation {
  int segments;
  int rings;
};
constexpr Tessellation kTessellations[] = {{6, 4}, {8, 6}, {12, 8}, {16, 10}};  // by MeshDetail

Tessellation TessellationOf(MeshDetail detail) {
  return kTessellations[static_cast<int>(detail)];
}

uint16_t Index(const MeshData& mesh) {
  return static_cast<uint16_t>(mesh.vertices.size());
}

// A parallelogram from `origin` along the edges u and v, facing `outward`.
void AddQuad(MeshData& mesh, glm::vec3 origin, glm::vec3 u, glm::vec3 v, glm::vec3 outward) {
  if (glm::dot(glm::cross(u, v), outward) < 0.f) std::swap(u, v);
  const glm::vec3 normal = glm::normalize(outward);
  const uint16_t base = Index(mesh);
  mesh.vertices.push_back({origin, normal});
  mesh.vertices.push_back({origin + u, normal});
  mesh.vertices.push_back({origin + u + v, normal});
  mesh.vertices.push_back({origin + v, normal});
  for (int i : {0, 1, 2, 0, 2, 3}) mesh.indices.push_back(static_cast<uint16_t>(base + i));
}

MeshData Box() {
  MeshData mesh;
  const float h = 0.5f;
  for (int axis = 0; axis < 3; ++axis) {
    for (float side : {1.f, -1.f}) {
      glm::vec3 outward(0.f);
      outward[axis] = side;
      glm::vec3 u(0.f);
      glm::vec3 v(0.f);
      u[(axis + 1) % 3] = 1.f;
      v[(axis + 2) % 3] = 1.f;
      AddQuad(mesh, outward * h - (u + v) * h, u, v, outward);
    }
  }
  return mesh;
}

// Rings of a surface of revolution about Y, from the top down: each ring is a radius and a
// height, with the normal's (radial, vertical) parts. Consecutive rings are joined by quads.
struct Ring {
  float radius;
  float y;
  float normalRadial;
  float normalY;
};

void AddRevolution(MeshData& mesh, const std::vector<Ring>& rings, int segments) {
  const uint16_t base = Index(mesh);
  const int columns = segments + 1;
  for (const Ring& ring : rings) {
    for (int s = 0; s <= segments; ++s) {
      const float a = glm::two_pi<float>() * static_cast<float>(s) / static_cast<float>(segments);
      const float c = std::cos(a);
      const float sn = std::sin(a);
      mesh.vertices.push_back(
          {{ring.radius * c, ring.y, ring.radius * sn},
           glm::normalize(glm::vec3(ring.normalRadial * c, ring.normalY, ring.normalRadial * sn))});
    }
  }
  for (size_t r = 0; r + 1 < rings.size(); ++r) {
    // A pole is a ring of one point, and a ring on top of its twin leaves no band between
    // them: the triangles there would have no area, and software GL pays for each all the same.
    const bool pointAbove = rings[r].radius < 1e-6f;
    const bool pointBelow = rings[r + 1].radius < 1e-6f;
    if (rings[r].radius == rings[r + 1].radius && rings[r].y == rings[r + 1].y) continue;
    for (int s = 0; s < segments; ++s) {
      const int top = static_cast<int>(r) * columns + s;
      const int bottom = top + columns;
      // Angle grows from +X toward +Z; seen from outside that runs right to left.
      const int upper[3] = {top, top + 1, bottom + 1};
      const int lower[3] = {top, bottom + 1, bottom};
      if (!pointAbove) {
        for (int i : upper) mesh.indices.push_back(static_cast<uint16_t>(base + i));
      }
      if (!pointBelow) {
        for (int i : lower) mesh.indices.push_back(static_cast<uint16_t>(base + i));
      }
    }
  }
}

// A flat disc at height y facing up (+1) or down (-1).
void AddDisc(MeshData& mesh, float radius, float y, float facing, int segments) {
  const uint16_t centre = Index(mesh);
  const glm::vec3 normal(0, facing, 0);
  mesh.vertices.push_back({{0, y, 0}, normal});
  for (int s = 0; s <= segments; ++s) {
    const float a = glm::two_pi<float>() * static_cast<float>(s) / static_cast<float>(segments);
    mesh.vertices.push_back({{radius * std::cos(a), y, radius * std::sin(a)}, normal});
  }
  for (int s = 0; s < segments; ++s) {
    const uint16_t a = static_cast<uint16_t>(centre + 1 + s);
    const uint16_t b = static_cast<uint16_t>(a + 1);
    mesh.indices.push_back(centre);
    if (facing > 0) {
      mesh.indices.push_back(b);
      mesh.indices.push_back(a);
    } else {
      mesh.indices.push_back(a);
      mesh.indices.push_back(b);
    }
  }
}

// Half a sphere of `radius` centred at height `y`, the top one (+1) or the bottom one (-1),
// from its pole to its equator (top) or from the equator to the pole (bottom).
void AppendHemisphere(std::vector<Ring>& rings, float radius, float y, float side, int ringCount) {
  const int half = ringCount / 2;
  for (int i = 0; i <= half; ++i) {
    const float t = static_cast<float>(side > 0 ? i : half + i) / static_cast<float>(ringCount);
    const float polar = glm::pi<float>() * t;  // 0 at the top pole
    const float radial = std::sin(polar);
    const float vertical = std::cos(polar);
    rings.push_back({radius * radial, y + radius * vertical, radial, vertical});
  }
}

MeshData Sphere(Tessellation t) {
  MeshData mesh;
  std::vector<Ring> rings;
  for (int i = 0; i <= t.rings; ++i) {
    const float polar = glm::pi<float>() * static_cast<float>(i) / static_cast<float>(t.rings);
    rings.push_back(
        {0.5f * std::sin(polar), 0.5f * std::cos(polar), std::sin(polar), std::cos(polar)});
  }
  AddRevolution(mesh, rings, t.segments);
  return mesh;
}

MeshData Cylinder(Tessellation t) {
  MeshData mesh;
  AddRevolution(mesh, {{0.5f, 1.f, 1.f, 0.f}, {0.5f, -1.f, 1.f, 0.f}}, t.segments);
  AddDisc(mesh, 0.5f, 1.f, 1.f, t.segments);
  AddDisc(mesh, 0.5f, -1.f, -1.f, t.segments);
  return mesh;
}

MeshData Plane() {
  MeshData mesh;
  constexpr float h = kPlaneHalfSize;
  AddQuad(mesh, {-h, 0, -h}, {0, 0, 2 * h}, {2 * h, 0, 0}, {0, 1, 0});
  return mesh;
}

MeshData Quad() {
  MeshData mesh;
  AddQuad(mesh, {-0.5f, -0.5f, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, -1});
  return mesh;
}

}  // namespace

int SidesAround(MeshDetail detail) {
  return TessellationOf(detail).segments;
}

MeshDetail DetailForRadius(float pixels) {
  for (MeshDetail detail : {MeshDetail::Tiny, MeshDetail::Coarse, MeshDetail::Medium}) {
    // A polygon of n sides round a circle of radius r strays r (1 - cos(pi / n)) from it.
    const float stray =
        pixels * (1.f - std::cos(glm::pi<float>() / static_cast<float>(SidesAround(detail))));
    if (stray < 1.f) return detail;
  }
  return MeshDetail::Fine;
}

MeshData BuildCapsule(float straight, MeshDetail detail) {
  if (!std::isfinite(straight) || straight < 0.f) straight = 0.f;
  const Tessellation t = TessellationOf(detail);
  MeshData mesh;
  std::vector<Ring> rings;
  AppendHemisphere(rings, 0.5f, straight * 0.5f, 1.f, t.rings);
  AppendHemisphere(rings, 0.5f, -straight * 0.5f, -1.f, t.rings);
  AddRevolution(mesh, rings, t.segments);
  return mesh;
}

MeshData BuildCylinderEnds(MeshDetail detail, int side) {
  const Tessellation t = TessellationOf(detail);
  MeshData mesh;
  if (side >= 0) AddDisc(mesh, 0.5f, 1.f, 1.f, t.segments);
  if (side <= 0) AddDisc(mesh, 0.5f, -1.f, -1.f, t.segments);
  return mesh;
}

MeshData BuildPrimitiveMesh(PrimitiveMesh kind, MeshDetail detail) {
  const Tessellation t = TessellationOf(detail);
  switch (kind) {
    case PrimitiveMesh::Box:
      return Box();
    case PrimitiveMesh::Sphere:
      return Sphere(t);
    case PrimitiveMesh::Capsule:
      return BuildCapsule(1.f, detail);
    case PrimitiveMesh::Cylinder:
      return Cylinder(t);
    case PrimitiveMesh::Plane:
      return Plane();
    case PrimitiveMesh::Quad:
      return Quad();
  }
  return Box();
}

}  // namespace engine
