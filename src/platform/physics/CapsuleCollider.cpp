#include "platform/physics/CapsuleCollider.h"

namespace engine {

Collider::Shape CapsuleCollider::shape() const {
  Shape s;
  s.kind = ShapeKind::Capsule;
  s.radius = radius;
  s.height = height;
  s.direction = direction;
  return s;
}

}  // namespace engine
