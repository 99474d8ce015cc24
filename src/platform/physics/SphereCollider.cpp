#include "platform/physics/SphereCollider.h"

#include "platform/assets/FieldCodec.h"

namespace engine {

Collider::Shape SphereCollider::shape() const {
  Shape s;
  s.kind = ShapeKind::Sphere;
  s.radius = radius_;
  return s;
}

void SphereCollider::Reflect(FieldList<SphereCollider>& f) {
  ReflectCollider(f);
  f.Field("radius", &SphereCollider::radius_, &SphereCollider::NoteChange);
}

}  // namespace engine
