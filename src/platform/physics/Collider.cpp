#include "platform/physics/Collider.h"

#include "platform/assets/FieldCodec.h"
#include "platform/objects/Engine.h"
#include "platform/objects/GameObject.h"
#include "platform/physics/Rigidbody.h"

namespace engine {

Collider::~Collider() {
  if (world_) world_->RemoveCollider(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
  for (const GameObject* o = &gameObject(); o; o = o->parent()) {
    if (!o->activeInHierarchy()) return nullptr;
    for (Rigidbody* body : o->GetComponents<Rigidbody>()) {
      if (body->enabled()) return body;
    }
  }
  return nullptr;
}

void Collider::OnEnable() {
  if (auto* world = Engine::current().FindSystem<PhysicsWorld>()) world->AddCollider(*this);
}

void Collider::OnDisable() {
  if (world_) world_->RemoveCollider(*this);
}

}  // namespace engine
