#include "platform/physics/BoxCollider.h"

#include "platform/assets/FieldCodec.h"

namespace engine {

Collider::Shape BoxCollider::shape() const {
  Shape s;
  s.kind = ShapeKind::Box;
  s.size = size_;
  return s;
}

void BoxCollider::Reflect(FieldList<BoxCollider>& f) {
  ReflectCollider(f);
  f.Field("size", &BoxCollider::size_, &BoxCollider::NoteChange);
}

}  // namespace engine
