/*
 * Sets up the physics world and gives the code around it small helpers for pending-work flags,
 * collision filters and finding an object's body.
 */
#include "platform/PhysicsState.h"

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/PhysicsMath.h"

namespace engine {

using physics::ToBt;

PhysicsState::PhysicsState(Engine& owner) : engine(owner) {
  world.setGravity(ToBt(gravity));
  // Parked objects have not moved, so their bounds still hold.
  world.setForceUpdateAllAabbs(false);
}

Log& PhysicsState::log() {
  return engine.log();
}

// Clears the flag and returns whether it was set, so each marking is acted on once.
bool PhysicsState::Take(Pending what) {
  const bool was = marked(what);
  pending &= static_cast<uint8_t>(~static_cast<uint8_t>(what));
  return was;
}

void PhysicsState::Add(btRigidBody& object, bool trigger) {
  world.addRigidBody(&object, trigger ? physics::kTriggerGroup : physics::kSolidGroup,
                     trigger ? physics::kTriggerMask : physics::kSolidMask);
}

// Checks the object, then each parent in turn, so the nearest mapped ancestor wins; null when
// there is none.
BodyEntry* PhysicsState::FindBodyFor(const GameObject& object) const {
  if (bodyByObject.empty()) return nullptr;
  for (const GameObject* o = &object; o; o = o->parent()) {
    auto it = bodyByObject.find(o);
    if (it != bodyByObject.end()) return it->second;
  }
  return nullptr;
}

}  // namespace engine
