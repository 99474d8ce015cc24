#pragma once

#include <glm/glm.hpp>

#include "platform/physics/Physics.h"

namespace engine {

struct PhysicsState;

// Casts rays into the Bullet world and names the collider hit, down to the child of a compound.
class RayQuery {
 public:
  // The nearest collider along the unit direction `dir` within maxDistance, Bullet being up to
  // date with the transforms.
  static bool Cast(PhysicsState& state, const glm::vec3& origin, const glm::vec3& dir,
                   float maxDistance, bool includeTriggers, RaycastHit& hit);
};

}  // namespace engine
