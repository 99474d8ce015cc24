#include "platform/physics/BoxCollider.h"

namespace engine {

Collider::Shape BoxCollider::shape() const {
  Shape s;
  s.kind = ShapeKind::Box;
  s.size = size;
  return s;
}

}  // namespace engine
