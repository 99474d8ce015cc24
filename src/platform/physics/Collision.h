#pragma once

#include <glm/glm.hpp>
#include <vector>

namespace engine {

class Collider;
class GameObject;
class Rigidbody;

// One point where two colliders touch, seen from the receiving collider.
struct ContactPoint {
  // Halfway between the two surfaces.
  glm::vec3 point{0.f};
  // Unit normal pointing from the other collider toward this one.
  glm::vec3 normal{0.f};
  Collider* thisCollider = nullptr;
  Collider* otherCollider = nullptr;
  // Distance between the surfaces; negative while they overlap.
  float separation = 0.f;
};

// What OnCollisionEnter receives. The pointers are valid for the duration of the call.
struct Collision {
  Collider* collider = nullptr;    // the other collider
  Rigidbody* rigidbody = nullptr;  // the body it belongs to, or null
  GameObject* gameObject = nullptr;
  std::vector<ContactPoint> contacts;
  // The other's velocity minus this one's, as the two met: its dot product with a contact
  // normal is positive while they close in.
  glm::vec3 relativeVelocity{0.f};
};

}  // namespace engine
