#pragma once

#include <cstddef>
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/objects/EngineSystem.h"
#include "platform/objects/Ref.h"
#include "platform/physics/Physics.h"

struct btBroadphasePair;
class btCollisionDispatcher;
class btCollisionObject;
struct btDispatcherInfo;

namespace engine {

class Collider;
class Component;
class Engine;
class GameObject;
class Joint;
class Rigidbody;
class Transform;
enum class ForceMode;

// The engine's Bullet world. Colliders, bodies and joints register themselves while enabled
// on an active object; everything reaches Bullet at the next physics step (or query).
//
// Each step: colliders without a dynamic body (static ones, kinematic bodies, triggers) are
// placed where their transforms are, Bullet steps once by exactly dt, dynamic bodies write
// their pose back to their transforms, then enter events go out for pairs that touch now and
// did not in the last step. Solid objects share one collision group that sees every solid and
// trigger, so pairs of transform-driven colliders (walls against the posed body) are reported
// too; Bullet only skips the response between them. Triggers do not see each other.
//
// Transform-driven objects that stood still since the last step are asleep to Bullet, so bodies
// resting on them can fall asleep too; a pair of two still objects keeps the contacts it had.
//
// Colliders without a body on the children of one object (a wall's blocks, and apart from them its
// targets) are one Bullet object, a compound carried by that object's transform, as long as none
// of them moves on its own: one that does gets an object of its own for good. Solid members that
// would touch each other stay out, so no pair is ever hidden; events still name the member. Two
// objects held still against the same transform keep the contacts they had without a fresh look.
class PhysicsWorld : public EngineSystem {
 public:
  struct ColliderEntry;
  struct BodyEntry;
  struct JointEntry;

  explicit PhysicsWorld(Engine& engine);
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  void FixedStep(double dt) override;

  bool Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit,
               float maxDistance, bool includeTriggers);
  glm::vec3 gravity() const { return gravity_; }
  void set_gravity(const glm::vec3& g);

  // Used by the components.
  void AddCollider(Collider& collider);
  void RemoveCollider(Collider& collider);
  void AddBody(Rigidbody& body);
  void RemoveBody(Rigidbody& body);
  void AddJoint(Joint& joint);
  void RemoveJoint(Joint& joint);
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

  size_t colliderCount() const { return colliders_.size(); }
  size_t bodyCount() const { return bodies_.size(); }
  // Bullet objects standing for groups of colliders.
  size_t groupCount() const { return groups_.size(); }

 private:
  struct Bullet;
  struct GroupEntry;
  struct ContactRecord;
  struct PendingEvent;
  struct PendingContact;

  // Brings Bullet up to date with the registered components: attachments, rebuilt bodies,
  // new objects, joints. Cheap when nothing changed.
  void Build();
  // Build, then place every transform-driven object where its transform is.
  void Prepare();
  void ResolveAttachments();
  BodyEntry* FindBodyFor(const GameObject& object) const;
  void SyncColliders();
  bool TrackLocalPose(ColliderEntry& e);
  void SyncMember(ColliderEntry& e, bool still);
  void SyncChild(ColliderEntry& e);
  void SyncOwnObject(ColliderEntry& e);
  void SyncBodies();
  void SyncGroups();
  const Transform* GroupAnchorFor(const ColliderEntry& e) const;
  void ResolveGroups();
  void JoinGroup(ColliderEntry& e, const Transform& anchor);
  void Release(ColliderEntry& e, bool loner);
  void LeaveGroup(ColliderEntry& e);
  void Evict(ColliderEntry& e);
  void MarkGroupDirty(GroupEntry& g);
  void DetachGroup(GroupEntry& g);
  void RebuildGroups();
  void RebuildGroup(GroupEntry& g);
  void PlaceMembers(GroupEntry& g);
  void SeparateTouchingMembers(GroupEntry& g);
  void AssembleGroup(GroupEntry& g);
  void Dissolve(GroupEntry& g);
  static const Transform* HeldStillAgainst(const btCollisionObject& object);
  static void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                           const btDispatcherInfo& info);
  void RebuildBody(BodyEntry& b);
  void DetachBody(BodyEntry& b);
  void MarkBodyDirty(BodyEntry& b);
  void ApplyBodySettings(BodyEntry& b);
  bool BuildShape(ColliderEntry& e, bool padded = false);
  void CreateOwnObject(ColliderEntry& e);
  void DestroyOwnObject(ColliderEntry& e);
  void RemoveJointConstraint(JointEntry& j);
  void TryBuildJoint(JointEntry& j);
  void WarnJoint(JointEntry& j, const std::string& text);
  void WarnJointSetup(JointEntry& j, const std::string& text);
  void WriteBack();
  void CollectEvents();
  void DeliverEvents();
  void Deliver(const PendingEvent& event);
  ColliderEntry* ColliderAt(const void* bulletObject, int childIndex) const;
  glm::vec3 VelocityAt(const ColliderEntry& e) const;

  Engine& engine_;
  std::unique_ptr<Bullet> bullet_;
  glm::vec3 gravity_{0.f, -9.81f, 0.f};
  std::vector<std::unique_ptr<ColliderEntry>> colliders_;
  std::vector<std::unique_ptr<BodyEntry>> bodies_;
  std::vector<std::unique_ptr<JointEntry>> joints_;
  std::unordered_map<const GameObject*, BodyEntry*> bodyByObject_;
  std::vector<std::unique_ptr<GroupEntry>> groups_;
  // By anchor, solid ones first, then triggers.
  std::unordered_map<const Transform*, GroupEntry*> groupByAnchor_[2];
  std::unordered_map<const Transform*, int> candidates_[2];
  uint32_t nextSerial_ = 1;
  size_t colliderLimit_ = kMaxColliders;
  bool overLimitWarned_ = false;  // once per run of refusals
  // Counts physics steps; the one about to run.
  uint64_t step_ = 1;
  bool attachDirty_ = false;
  bool bodiesDirty_ = false;
  bool objectsPending_ = false;
  bool jointsDirty_ = false;
  bool groupingDirty_ = false;
  bool groupsDirty_ = false;
  // Hash sets of the collider pairs touching in the last step and in the one being read.
  std::vector<uint64_t> lastPairs_;
  size_t lastPairCount_ = 0;
  std::vector<uint64_t> pairs_;
  size_t pairCount_ = 0;
  std::vector<ContactRecord> records_;
  std::vector<PendingEvent> events_;
  std::vector<PendingContact> eventContacts_;
  std::vector<Ref<Component>> receivers_;
  bool delivering_ = false;
};

}  // namespace engine
