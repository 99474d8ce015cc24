#pragma once

#include <glm/glm.hpp>

#include "platform/objects/Component.h"
#include "platform/objects/FieldList.h"
#include "platform/physics/PhysicsWorld.h"

namespace engine {

enum class ForceMode {
  Force,    // continuous, over the next physics step (newtons)
  Impulse,  // at once (newton-seconds)
};

// Makes its object (and the colliders on it and below it that have no body of their own) one
// rigid body. A dynamic body moves under gravity, forces and contacts and writes its pose back
// to the transform; a kinematic one follows its transform like a plain collider. Moving the
// transform of a dynamic body teleports it, keeping its velocity.
class Rigidbody : public Component {
 public:
  static constexpr const char* kTypeName = "Rigidbody";

  float mass = 1.f;
  bool isKinematic = false;
  bool useGravity = true;
  // Exponential decay of the velocity per second: 1 leaves 37% after a second.
  float drag = 0.f;
  float angularDrag = 0.05f;

  static void Reflect(FieldList<Rigidbody>& f);

  ~Rigidbody() override;

  // Zero while the body is not in the world (inactive or disabled).
  glm::vec3 velocity() const;
  void set_velocity(const glm::vec3& v);
  // Radians per second, world axes.
  glm::vec3 angularVelocity() const;
  void set_angularVelocity(const glm::vec3& w);
  // Through the centre of mass; ignored by kinematic bodies and bodies not in the world.
  void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  friend class JointBuilder;
  PhysicsWorld* world_ = nullptr;
  BodyEntry* entry_ = nullptr;
};

}  // namespace engine
