#pragma once

#include "platform/objects/FieldList.h"
#include "platform/physics/Collider.h"

namespace engine {

// A sphere around the collider's center; the largest axis of the world scale scales it.
class SphereCollider : public Collider {
 public:
  float radius = 0.5f;

  static void Reflect(FieldList<SphereCollider>& f) {
    ReflectCollider(f);
    f.Field("radius", &SphereCollider::radius);
  }

  Shape shape() const override;
  const char* typeName() const override { return "SphereCollider"; }
};

}  // namespace engine
