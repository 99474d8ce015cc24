#include "platform/physics/Joint.h"

#include "platform/assets/FieldCodec.h"
#include "platform/objects/Engine.h"

namespace engine {

Joint::~Joint() {
  if (world_) world_->RemoveJoint(*this);
}

bool Joint::active() const {
  return world_ && world_->JointActive(*this);
}

void Joint::OnEnable() {
  if (auto* world = Engine::current().FindSystem<PhysicsWorld>()) world->AddJoint(*this);
}

void Joint::OnDisable() {
  if (world_) world_->RemoveJoint(*this);
}

}  // namespace engine
