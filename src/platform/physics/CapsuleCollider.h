#pragma once

#include "platform/objects/FieldList.h"
#include "platform/physics/Collider.h"

namespace engine {

// A capsule along one local axis (direction 0 = X, 1 = Y, 2 = Z). `height` is the whole
// length, caps included; a height under twice the radius leaves a sphere.
class CapsuleCollider : public Collider {
 public:
  static constexpr const char* kTypeName = "CapsuleCollider";

  float radius = 0.5f;
  float height = 2.f;
  int direction = 1;

  static void Reflect(FieldList<CapsuleCollider>& f);

  Shape shape() const override;
  const char* typeName() const override { return "CapsuleCollider"; }
};

}  // namespace engine
