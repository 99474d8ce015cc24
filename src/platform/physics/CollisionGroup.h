#pragma once

#include <cstdint>

#include "platform/objects/Component.h"

namespace engine {

class PhysicsWorld;

// The colliders on this object and below it are one collision group (a posed figure's bones
// and drag points): Bullet never pairs two of them, so it neither tests them against each other
// nor reports their touches. Two that each move with a dynamic body still meet, so a ragdoll's
// limbs push one another. Pairs with colliders outside the group are untouched. A group inside
// another counts as its own. Like a collider's body, its group is looked up when colliders,
// bodies or groups are enabled or disabled.
class CollisionGroup : public Component {
 public:
  static constexpr const char* kTypeName = "CollisionGroup";

  ~CollisionGroup() override;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  PhysicsWorld* world_ = nullptr;
};

}  // namespace engine
