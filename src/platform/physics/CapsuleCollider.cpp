#include "platform/physics/CapsuleCollider.h"

#include "platform/assets/FieldCodec.h"

namespace engine {

Collider::Shape CapsuleCollider::shape() const {
  Shape s;
  s.kind = ShapeKind::Capsule;
  s.radius = radius;
  s.height = height;
  s.direction = direction;
  return s;
}

void CapsuleCollider::Reflect(FieldList<CapsuleCollider>& f) {
  ReflectCollider(f);
  f.Field("radius", &CapsuleCollider::radius)
      .Field("height", &CapsuleCollider::height)
      .Field("direction", &CapsuleCollider::direction);
}

}  // namespace engine
