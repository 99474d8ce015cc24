#include "platform/physics/SphereCollider.h"

namespace engine {

Collider::Shape SphereCollider::shape() const {
  Shape s;
  s.kind = ShapeKind::Sphere;
  s.radius = radius;
  return s;
}

}  // namespace engine
