#pragma once

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/objects/Ref.h"
#include "platform/physics/Collider.h"
#include "platform/physics/GroupShape.h"
#include "platform/physics/WarnOnce.h"

// What the physics world keeps for each registered collider, body, group and joint.
namespace engine {

class Joint;
class Rigidbody;
class Transform;
struct BodyEntry;
struct GroupEntry;

// What places a collider relative to its parent.
struct LocalPose {
  const Transform* parent = nullptr;
  glm::vec3 position{0.f};
  glm::quat rotation{1.f, 0.f, 0.f, 0.f};
  glm::vec3 scale{1.f};
  glm::vec3 center{0.f};
};

// What a collider's place in Bullet was last computed from, to skip colliders that stood still.
struct Placement {
  glm::mat4 matrix{1.f};
  glm::mat4 bodyMatrix{1.f};
  glm::vec3 center{0.f};
};

// A collider reaches Bullet in exactly one of three ways, read from two pointers and a flag:
// a child shape of its body's compound (body, solid), a child shape of its group's compound
// (group), or else an object of its own moved by its transform (no body, or a trigger riding on
// one). The pointers are the state: a separate flag for each way could disagree with them.
struct ColliderEntry {
  Collider* collider = nullptr;
  const Transform* transform = nullptr;  // an object keeps its transform for life
  Ref<Collider> ref;
  uint32_t serial = 0;
  size_t slot = 0;
  BodyEntry* body = nullptr;
  GroupEntry* group = nullptr;
  bool trigger = false;
  // Its CollisionGroup's number, or 0.
  uint32_t collisionGroup = 0;
  // Its place in the body's or the group's compound.
  int childIndex = -1;
  // Moved on its own inside a group, or would touch another member: never grouped again.
  bool loner = false;
  // Where it sat relative to its parent at the last look, and the step in which that changed
  // (0 before the first look; looks between steps, for rays, count for the next step).
  LocalPose local;
  uint64_t localStep = 0;
  // The transform's count of local writes at the last look: unchanged, the pose is too.
  uint32_t localWrites = 0;
  bool heldStill = false;
  // As a group's member, found in step with its collider when that had made `checkedChanges`
  // changes: until the collider or its local pose is written again, there is nothing to look at.
  bool checked = false;
  uint32_t checkedChanges = 0;
  std::unique_ptr<btCollisionShape> shape;
  bool padded = false;
  // Its own Bullet object.
  std::unique_ptr<btRigidBody> object;
  btTransform localPose = btTransform::getIdentity();
  // What the shape was built from.
  Collider::Shape dimensions;
  glm::vec3 scale{1.f};
  float thickness = 0.f;
  // The step in which it last moved (or arrived).
  uint64_t movedStep = 0;
  std::optional<Placement> placed;
  WarnOnce shapeWarning;
  WarnOnce poseWarning;

  bool inBody() const { return body && !trigger; }
};

// A body is in Bullet or waiting to be (re)built there before the next step or query.
struct BodyEntry {
  Rigidbody* rb = nullptr;
  Ref<Rigidbody> ref;
  size_t slot = 0;
  // False for a second Rigidbody on an object that already has one: it is left out.
  bool primary = false;
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btRigidBody> body;  // destroyed before the compound it uses
  std::vector<ColliderEntry*> children;
  bool inWorld = false;
  // The CollisionGroup of the body's own object; its colliders count with it.
  uint32_t collisionGroup = 0;
  bool aabbStale = false;
  // The component's values the Bullet body was last set up with.
  bool configured = false;
  bool kinematic = false;
  float mass = 0.f;
  bool useGravity = true;
  float drag = 0.f;
  float angularDrag = 0.f;
  // The pose this world last wrote to (or found in) the transform; anything else means the
  // game moved the object.
  glm::vec3 writtenPosition{0.f};
  glm::quat writtenRotation{1.f, 0.f, 0.f, 0.f};
  glm::vec3 preStepVelocity{0.f};
  uint64_t movedStep = 0;
  WarnOnce poseWarning;
};

// Colliders one transform carries, as one Bullet object; in Bullet or waiting to be rebuilt.
struct GroupEntry {
  // Carries every member; each member's object is a child of it.
  const Transform* anchor = nullptr;
  // Triggers and solid colliders group apart.
  bool trigger = false;
  // Every member's: one on a member's own object keeps that member out.
  uint32_t collisionGroup = 0;
  // In serial order while built; a member's place is its child index.
  std::vector<ColliderEntry*> members;
  std::unique_ptr<GroupShape> compound;
  std::unique_ptr<btRigidBody> object;  // destroyed before the compound it uses
  bool inWorld = false;
  btTransform pose = btTransform::getIdentity();
  // What the pose was computed from.
  glm::mat4 anchorMatrix{1.f};
  glm::vec3 anchorScale{1.f};
  uint64_t movedStep = 0;
};

struct JointEntry {
  Joint* joint = nullptr;
  size_t slot = 0;
  std::unique_ptr<btTypedConstraint> constraint;
  // The frames are kept while the same two bodies stay in the world, so rebuilding a body
  // does not move the joint's rest pose.
  BodyEntry* a = nullptr;
  BodyEntry* b = nullptr;
  bool framed = false;
  btTransform frameA = btTransform::getIdentity();
  btTransform frameB = btTransform::getIdentity();
  WarnOnce warning;          // why it is not built; cleared once it is
  std::string setupWarning;  // about its own values; each said once
};

}  // namespace engine
