#pragma once

#include <glm/glm.hpp>

namespace engine {

class Collider;

struct RaycastHit {
  Collider* collider = nullptr;
  glm::vec3 point{0.f};
  glm::vec3 normal{0.f};
  float distance = 0.f;
};

// Queries on the current engine's physics world.
class Physics {
 public:
  // The nearest collider the ray meets within maxDistance, triggers included unless asked
  // otherwise. `direction` need not be unit length.
  static bool Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit,
                      float maxDistance = 1e6f, bool includeTriggers = true);
  static glm::vec3 gravity();
  static void set_gravity(const glm::vec3& g);
};

}  // namespace engine
