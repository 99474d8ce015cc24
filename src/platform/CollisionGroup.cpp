/*
 * Keeps the group registered with the physics world while it is enabled; removal goes through
 * world_ and is skipped when that is null.
 */
#include "platform/CollisionGroup.h"

#include "platform/Engine.h"
#include "platform/PhysicsWorld.h"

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
