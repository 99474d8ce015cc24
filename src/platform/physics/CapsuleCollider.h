#pragma once

#include "platform/objects/FieldList.h"
#include "platform/physics/Collider.h"

namespace engine {

// A capsule along one local axis (direction 0 = X, 1 = Y, 2 = Z). `height` is the whole
// length, caps included; a height under twice the radius leaves a sphere.
class CapsuleCollider : public Collider {
 public:
  static constexpr const char* kTypeName = "CapsuleCollider";

  float radius() const { return radius_; }
  void set_radius(float v) { Noted(radius_, v); }
  float height() const { return height_; }
  void set_height(float v) { Noted(height_, v); }
  int direction() const { return direction_; }
  void set_direction(int v) { Noted(direction_, v); }

  static void Reflect(FieldList<CapsuleCollider>& f);

  Shape shape() const override;
  const char* typeName() const override { return "CapsuleCollider"; }

 private:
  float radius_ = 0.5f;
  float height_ = 2.f;
  int direction_ = 1;
};

}  // namespace engine
