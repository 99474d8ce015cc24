#include "platform/physics/CollisionGroup.h"

#include "platform/objects/Engine.h"
#include "platform/physics/PhysicsWorld.h"

namespace engine {

CollisionGroup::~CollisionGroup() {
  if (world_) world_->RemoveCollisionGroup(*this);
}

void CollisionGroup::OnEnable() {
  if (auto* world = Engine::current().FindSystem<PhysicsWorld>()) world->AddCollisionGroup(*this);
}

void CollisionGroup::OnDisable() {
  if (world_) world_->RemoveCollisionGroup(*this);
}

}  // namespace engine
