#pragma once

#include <cstddef>
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>

#include "platform/objects/EngineSystem.h"
#include "platform/physics/BodyBuilder.h"
#include "platform/physics/BodySync.h"
#include "platform/physics/ColliderGroups.h"
#include "platform/physics/ContactTracker.h"
#include "platform/physics/JointBuilder.h"
#include "platform/physics/Physics.h"
#include "platform/physics/WarnOnce.h"

namespace engine {

class Collider;
class CollisionGroup;
class Component;
class Engine;
class GameObject;
class Joint;
class Rigidbody;
class Transform;
enum class ForceMode;
struct BodyEntry;
struct ColliderEntry;
struct JointEntry;
struct PhysicsState;

// The engine's Bullet world. Colliders, bodies and joints register themselves while enabled
// on an active object; everything reaches Bullet at the next physics step (or query).
//
// Each step: colliders without a dynamic body (static ones, kinematic bodies, triggers) are
// placed where their transforms are, Bullet steps once by exactly dt, dynamic bodies write
// their pose back to their transforms, then enter events go out for pairs that touch now and
// did not in the last step. Solid objects share one collision group that sees every solid and
// trigger, so pairs of transform-driven colliders (walls against the posed body) are reported
// too; Bullet only skips the response between them. Triggers do not see each other, and the
// colliders of one CollisionGroup (a posed figure) do not see each other unless both are dynamic.
//
// Transform-driven objects that stood still since the last step are asleep to Bullet, so bodies
// resting on them can fall asleep too; a pair of two still objects keeps the contacts it had.
//
// Colliders without a body on the children of one object are one Bullet object between them.
//
// The world registers the components and answers queries; its parts do the rest: BodyBuilder
// and ShapeBuilder put bodies and colliders into Bullet, ColliderGroups groups colliders,
// BodySync keeps Bullet and the transforms in step, JointBuilder builds the ragdoll's joints,
// ContactTracker turns contacts into events and RayQuery answers rays.
class PhysicsWorld : public EngineSystem {
 public:
  explicit PhysicsWorld(Engine& engine);
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  void FixedStep(double dt) override;

  bool Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit,
               float maxDistance, bool includeTriggers);
  glm::vec3 gravity() const;
  void set_gravity(const glm::vec3& g);

  // Used by the components.
  void AddCollider(Collider& collider);
  void RemoveCollider(Collider& collider);
  void AddBody(Rigidbody& body);
  void RemoveBody(Rigidbody& body);
  void AddJoint(Joint& joint);
  void RemoveJoint(Joint& joint);
  void AddCollisionGroup(CollisionGroup& group);
  void RemoveCollisionGroup(CollisionGroup& group);
  glm::vec3 Velocity(const Rigidbody& body);
  void SetVelocity(Rigidbody& body, const glm::vec3& v);
  glm::vec3 AngularVelocity(const Rigidbody& body);
  void SetAngularVelocity(Rigidbody& body, const glm::vec3& w);
  void AddForce(Rigidbody& body, const glm::vec3& force, ForceMode mode);
  // True once the joint's constraint is in the world.
  bool JointActive(const Joint& joint) const;

  // Colliders past this many in one world take no part in physics, with a warning: content
  // cannot make the world grow without bound.
  static constexpr size_t kMaxColliders = 100000;
  void set_colliderLimit(size_t limit) { colliderLimit_ = limit; }  // for tests

  size_t colliderCount() const;
  size_t bodyCount() const;
  // Bullet objects standing for groups of colliders.
  size_t groupCount() const { return groups_.count(); }
  // What Bullet holds after the last step or query: pairs of objects whose bounds overlap,
  // contact manifolds, and whether the objects of two colliders form a pair.
  size_t pairCount() const;
  size_t manifoldCount() const;
  bool Paired(const Collider& a, const Collider& b) const;

 private:
  // Brings Bullet up to date with the registered components: attachments, rebuilt bodies,
  // new objects, joints. Cheap when nothing changed.
  void Build();
  // Build, then place every transform-driven object where its transform is.
  void Prepare();
  void ResolveAttachments();
  void Reattach(ColliderEntry& e, BodyEntry* body, bool trigger, uint32_t collisionGroup);
  void HandOnPrimary(const Rigidbody& body, const BodyEntry& b);
  BodyEntry* WritableBody(Rigidbody& body);

  std::unique_ptr<PhysicsState> state_;
  JointBuilder joints_;
  BodyBuilder bodies_;
  ColliderGroups groups_;
  BodySync sync_;
  ContactTracker contacts_;
  size_t colliderLimit_ = kMaxColliders;
  WarnOnce overLimit_;  // once per run of refusals
};

}  // namespace engine
