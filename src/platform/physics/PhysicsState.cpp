#include "platform/physics/PhysicsState.h"

#include "platform/objects/Engine.h"
#include "platform/objects/GameObject.h"
#include "platform/physics/PhysicsMath.h"

namespace engine {

using physics::ToBt;

btDefaultCollisionConstructionInfo PhysicsState::PoolSizes() {
  btDefaultCollisionConstructionInfo info;
  info.m_defaultMaxPersistentManifoldPoolSize = kManifoldPool;
  info.m_defaultMaxCollisionAlgorithmPoolSize = kAlgorithmPool;
  return info;
}

PhysicsState::PhysicsState(Engine& owner) : engine(owner) {
  world.setGravity(ToBt(gravity));
  // Parked objects have not moved, so their bounds still hold.
  world.setForceUpdateAllAabbs(false);
  world.getPairCache()->setOverlapFilterCallback(&filter);
}

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const {
  if ((a->m_collisionFilterGroup & b->m_collisionFilterMask) == 0 ||
      (b->m_collisionFilterGroup & a->m_collisionFilterMask) == 0) {
    return false;
  }
  const auto* objectA = static_cast<const btCollisionObject*>(a->m_clientObject);
  const auto* objectB = static_cast<const btCollisionObject*>(b->m_clientObject);
  const int group = objectA->getUserIndex2();
  if (group <= 0 || group != objectB->getUserIndex2()) return true;
  return !objectA->isStaticOrKinematicObject() && !objectB->isStaticOrKinematicObject();
}

Log& PhysicsState::log() {
  return engine.log();
}

bool PhysicsState::Take(Pending what) {
  const bool was = marked(what);
  pending &= static_cast<uint8_t>(~static_cast<uint8_t>(what));
  return was;
}

void PhysicsState::Add(btRigidBody& object, bool trigger, uint32_t collisionGroup) {
  object.setUserIndex2(static_cast<int>(collisionGroup));
  world.addRigidBody(&object, trigger ? physics::kTriggerGroup : physics::kSolidGroup,
                     trigger ? physics::kTriggerMask : physics::kSolidMask);
}

BodyEntry* PhysicsState::FindBodyFor(const GameObject& object) const {
  if (bodyByObject.empty()) return nullptr;
  for (const GameObject* o = &object; o; o = o->parent()) {
    auto it = bodyByObject.find(o);
    if (it != bodyByObject.end()) return it->second;
  }
  return nullptr;
}

uint32_t PhysicsState::CollisionGroupFor(const GameObject& object) const {
  if (collisionGroupByObject.empty()) return 0;
  for (const GameObject* o = &object; o; o = o->parent()) {
    auto it = collisionGroupByObject.find(o);
    if (it != collisionGroupByObject.end()) return it->second.number;
  }
  return 0;
}

}  // namespace engine
