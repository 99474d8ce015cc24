#include "platform/physics/Rigidbody.h"

#include "platform/assets/FieldCodec.h"
#include "platform/objects/Engine.h"

namespace engine {

Rigidbody::~Rigidbody() {
  if (world_) world_->RemoveBody(*this);
}

glm::vec3 Rigidbody::velocity() const {
  return world_ ? world_->Velocity(*this) : glm::vec3(0.f);
}

void Rigidbody::set_velocity(const glm::vec3& v) {
  if (world_) world_->SetVelocity(*this, v);
}

glm::vec3 Rigidbody::angularVelocity() const {
  return world_ ? world_->AngularVelocity(*this) : glm::vec3(0.f);
}

void Rigidbody::set_angularVelocity(const glm::vec3& w) {
  if (world_) world_->SetAngularVelocity(*this, w);
}

void Rigidbody::AddForce(const glm::vec3& force, ForceMode mode) {
  if (world_) world_->AddForce(*this, force, mode);
}

void Rigidbody::OnEnable() {
  if (auto* world = Engine::current().FindSystem<PhysicsWorld>()) world->AddBody(*this);
}

void Rigidbody::OnDisable() {
  if (world_) world_->RemoveBody(*this);
}

void Rigidbody::Reflect(FieldList<Rigidbody>& f) {
  f.Field("mass", &Rigidbody::mass)
      .Field("isKinematic", &Rigidbody::isKinematic)
      .Field("useGravity", &Rigidbody::useGravity)
      .Field("drag", &Rigidbody::drag)
      .Field("angularDrag", &Rigidbody::angularDrag);
}

}  // namespace engine
