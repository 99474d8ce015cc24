#pragma once

#include "platform/objects/FieldList.h"
#include "platform/physics/Collider.h"

namespace engine {

// A capsule along one local axis (direction 0 = X, 1 = Y, 2 = Z). `height` is the whole
// length, caps included; a height under twice the radius leaves a sphere.
class CapsuleCollider : public Collider {
 public:
  float radius = 0.5f;
  float height = 2.f;
  int direction = 1;

  static void Reflect(FieldList<CapsuleCollider>& f) {
    ReflectCollider(f);
    f.Field("radius", &CapsuleCollider::radius)
        .Field("height", &CapsuleCollider::height)
        .Field("direction", &CapsuleCollider::direction);
  }

  Shape shape() const override;
  const char* typeName() const override { return "CapsuleCollider"; }
};

}  // namespace engine
