#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "platform/assets/MeshAsset.h"
#include "platform/objects/Component.h"
#include "platform/objects/FieldList.h"
#include "platform/render/PrimitiveMesh.h"

namespace engine {

template <class T>
class EngineObjectList;

// Draws one of the built-in meshes at its object in a flat or lit colour. With fitCollider it
// draws its object's Box, Sphere or Capsule collider instead, at that collider's place and size,
// so a body and its picture never disagree. With a shape it draws that mesh asset instead,
// placed like a built-in mesh. A colour with alpha below 1 is transparent.
class MeshRenderer : public Component {
 public:
  static constexpr const char* kTypeName = "MeshRenderer";

  PrimitiveMesh mesh = PrimitiveMesh::Box;
  std::shared_ptr<const MeshAsset> shape;
  glm::vec4 color{1.f};
  bool lit = true;
  // Puts a soft round shadow on the floor below it.
  bool castShadow = false;
  bool fitCollider = false;
  // The mesh's offset in its object's space, and its size per axis (for a fitted collider: a
  // factor on the collider's size, the largest axis for spheres and capsules).
  glm::vec3 center{0.f};
  glm::vec3 size{1.f};

  // Where and what to draw this frame, in world space.
  struct Placement {
    PrimitiveMesh mesh = PrimitiveMesh::Box;
    // Length of a capsule's straight middle in diameters (see BuildCapsule).
    float capsuleStraight = 1.f;
    const MeshAsset* shape = nullptr;
    glm::mat4 model{1.f};
  };

  MeshRenderer();
  ~MeshRenderer() override;

  // Every mesh renderer of the running engine, in the order they were made.
  static const std::vector<MeshRenderer*>& all();

  // False when there is nothing to draw: fitCollider on an object without a collider.
  bool Place(Placement& out) const;

  static void Reflect(FieldList<MeshRenderer>& f);

 private:
  EngineObjectList<MeshRenderer>* list_;
};

}  // namespace engine
