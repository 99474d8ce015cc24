#pragma once

#include <glm/glm.hpp>

#include "platform/objects/FieldList.h"
#include "platform/physics/Collider.h"

namespace engine {

// A box of `size` (full edge lengths) around the collider's center.
class BoxCollider : public Collider {
 public:
  static constexpr const char* kTypeName = "BoxCollider";

  glm::vec3 size{1.f};

  static void Reflect(FieldList<BoxCollider>& f);

  Shape shape() const override;
  const char* typeName() const override { return "BoxCollider"; }
};

}  // namespace engine
