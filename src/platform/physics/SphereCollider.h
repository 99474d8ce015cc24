#pragma once

#include "platform/objects/FieldList.h"
#include "platform/physics/Collider.h"

namespace engine {

// A sphere around the collider's center; the largest axis of the world scale scales it.
class SphereCollider : public Collider {
 public:
  static constexpr const char* kTypeName = "SphereCollider";

  float radius() const { return radius_; }
  void set_radius(float v) { Noted(radius_, v); }

  static void Reflect(FieldList<SphereCollider>& f);

  Shape shape() const override;
  const char* typeName() const override { return "SphereCollider"; }

 private:
  float radius_ = 0.5f;
};

}  // namespace engine
