#include "platform/physics/CapsuleCollider.h"

#include "platform/assets/FieldCodec.h"

namespace engine {

Collider::Shape CapsuleCollider::shape() const {
  Shape s;
  s.kind = ShapeKind::Capsule;
  s.radius = radius_;
  s.height = height_;
  s.direction = direction_;
  return s;
}

void CapsuleCollider::Reflect(FieldList<CapsuleCollider>& f) {
  ReflectCollider(f);
  const auto noted = &CapsuleCollider::NoteChange;
  f.Field("radius", &CapsuleCollider::radius_, noted)
      .Field("height", &CapsuleCollider::height_, noted)
      .Field("direction", &CapsuleCollider::direction_, noted);
}

}  // namespace engine
