#include "platform/physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <glm/gtc/quaternion.hpp>

#include "platform/objects/BitCast.h"
#include "platform/objects/Engine.h"
#include "platform/objects/GameObject.h"
#include "platform/objects/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/ConeTwistJoint.h"
#include "platform/physics/GroupShape.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/Joint.h"
#include "platform/physics/PaddedShape.h"
#include "platform/physics/Rigidbody.h"

namespace engine {

namespace {

// Smallest side, radius or mass anything is given, so Bullet never sees a degenerate shape.
constexpr float kMinSize = 0.001f;
// A pair starts touching once a point is this close. It keeps touching for as long as Bullet
// keeps a point for it (its breaking threshold is a little wider), so resting contacts that
// jitter by a hair do not enter again and again.
constexpr float kTouchDistance = 0.005f;
constexpr int kSolidGroup = btBroadphaseProxy::DefaultFilter;
constexpr int kTriggerGroup = btBroadphaseProxy::SensorTrigger;
constexpr int kSolidMask = kSolidGroup | kTriggerGroup;
constexpr int kTriggerMask = kSolidGroup;
// btCollisionObject user index: what its user pointer is.
constexpr int kColliderObject = 1;
constexpr int kBodyObject = 2;
constexpr int kGroupObject = 3;

btVector3 ToBt(const glm::vec3& v) {
  return {v.x, v.y, v.z};
}
btQuaternion ToBt(const glm::quat& q) {
  return {q.x, q.y, q.z, q.w};
}
glm::vec3 ToGlm(const btVector3& v) {
  return {static_cast<float>(v.x()), static_cast<float>(v.y()), static_cast<float>(v.z())};
}
glm::quat ToGlm(const btQuaternion& q) {
  return glm::quat(static_cast<float>(q.w()), static_cast<float>(q.x()), static_cast<float>(q.y()),
                   static_cast<float>(q.z()));
}

bool Finite(const glm::vec3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
bool Finite(const glm::quat& q) {
  return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

// Bitwise, so a NaN compares equal to itself and a bad value is reported once, not every step.
bool Same(float a, float b) {
  return BitCast<uint32_t>(a) == BitCast<uint32_t>(b);
}
bool Same(const glm::vec3& a, const glm::vec3& b) {
  return Same(a.x, b.x) && Same(a.y, b.y) && Same(a.z, b.z);
}
bool Same(const glm::quat& a, const glm::quat& b) {
  return Same(a.x, b.x) && Same(a.y, b.y) && Same(a.z, b.z) && Same(a.w, b.w);
}
// World scale read back from a turning transform wobbles in its last bits.
bool SameScale(const glm::vec3& a, const glm::vec3& b) {
  if (Same(a, b)) return true;
  const glm::vec3 d = glm::abs(a - b);
  const float tolerance = 1e-5f * std::max({std::abs(a.x), std::abs(a.y), std::abs(a.z), 1e-3f});
  return d.x <= tolerance && d.y <= tolerance && d.z <= tolerance;
}
bool Same(const Collider::Shape& a, const Collider::Shape& b) {
  return a.kind == b.kind && Same(a.size, b.size) && Same(a.radius, b.radius) &&
         Same(a.height, b.height) && a.direction == b.direction;
}

// Bit for bit: a 0 that became -0 only costs one needless sync.
bool SameMatrix(const glm::mat4& a, const glm::mat4& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;  // NOLINT(bugprone-suspicious-memory-comparison)
}

// What places a collider relative to its parent.
struct LocalPose {
  const Transform* parent = nullptr;
  glm::vec3 position{0.f};
  glm::quat rotation{1.f, 0.f, 0.f, 0.f};
  glm::vec3 scale{1.f};
  glm::vec3 center{0.f};
};

bool Same(const LocalPose& a, const LocalPose& b) {
  return a.parent == b.parent && Same(a.position, b.position) && Same(a.rotation, b.rotation) &&
         Same(a.scale, b.scale) && Same(a.center, b.center);
}

// Whether two shapes would start touching if they were objects of their own: Bullet's own
// contact test for the pair, run once.
bool ShapesTouch(btCollisionDispatcher& dispatcher, const btDispatcherInfo& info,
                 btCollisionShape& shapeA, const btTransform& poseA, btCollisionShape& shapeB,
                 const btTransform& poseB) {
  btCollisionObject a;
  btCollisionObject b;
  a.setCollisionShape(&shapeA);
  a.setWorldTransform(poseA);
  b.setCollisionShape(&shapeB);
  b.setWorldTransform(poseB);
  const btCollisionObjectWrapper wrapA(nullptr, &shapeA, &a, poseA, -1, -1);
  const btCollisionObjectWrapper wrapB(nullptr, &shapeB, &b, poseB, -1, -1);
  btCollisionAlgorithm* algorithm =
      dispatcher.findAlgorithm(&wrapA, &wrapB, nullptr, BT_CONTACT_POINT_ALGORITHMS);
  if (!algorithm) return false;
  btManifoldResult result(&wrapA, &wrapB);
  algorithm->processCollision(&wrapA, &wrapB, info, &result);
  btManifoldArray manifolds;
  algorithm->getAllContactManifolds(manifolds);
  bool touch = false;
  for (int i = 0; i < manifolds.size(); ++i) {
    for (int k = 0; k < manifolds[i]->getNumContacts(); ++k) {
      touch = touch || manifolds[i]->getContactPoint(k).getDistance() <= kTouchDistance;
    }
  }
  algorithm->~btCollisionAlgorithm();
  dispatcher.freeCollisionAlgorithm(algorithm);
  return touch;
}

bool AabbsOverlap(const btVector3 (&a)[2], const btVector3 (&b)[2]) {
  return TestAabbAgainstAabb2(a[0], a[1], b[0], b[1]);
}

// A set of pair keys by open addressing; 0 marks a free slot (serials start at 1). The table
// only grows, so steady steps allocate nothing.
uint64_t Mix(uint64_t k) {
  k ^= k >> 33;
  k *= 0xff51afd7ed558ccdULL;
  k ^= k >> 33;
  return k;
}
bool Contains(const std::vector<uint64_t>& table, uint64_t key) {
  if (table.empty()) return false;
  const size_t mask = table.size() - 1;
  for (size_t i = Mix(key) & mask;; i = (i + 1) & mask) {
    if (table[i] == key) return true;
    if (table[i] == 0) return false;
  }
}
bool Insert(std::vector<uint64_t>& table, size_t& count, uint64_t key) {
  if ((count + 1) * 2 > table.size()) {
    std::vector<uint64_t> old(std::max<size_t>(64, table.size() * 2), 0);
    old.swap(table);
    count = 0;
    for (uint64_t k : old) {
      if (k) Insert(table, count, k);
    }
  }
  const size_t mask = table.size() - 1;
  for (size_t i = Mix(key) & mask;; i = (i + 1) & mask) {
    if (table[i] == key) return false;
    if (table[i] == 0) {
      table[i] = key;
      ++count;
      return true;
    }
  }
}

std::string Num(float v) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(v));
  return buffer;
}
std::string Vec(const glm::vec3& v) {
  return "(" + Num(v.x) + ", " + Num(v.y) + ", " + Num(v.z) + ")";
}

float AtLeastMin(float v) {
  return v >= kMinSize ? v : kMinSize;  // NaN lands on the minimum too
}

// Bullet's damping is the fraction of velocity lost per second; ours is a decay rate.
btScalar DampingFor(float rate) {
  return rate > 0 && std::isfinite(rate) ? 1.f - std::exp(-rate) : 0.f;
}

// A transform-driven object that has not moved since the last step sleeps as far as Bullet
// knows: an awake kinematic object wakes every body it touches each step, so nothing resting
// on a still floor could ever fall asleep. It wakes as soon as it moves again.
void Park(btRigidBody& object, bool parked) {
  const int state = object.getActivationState();
  if (parked && state != ISLAND_SLEEPING) {
    object.forceActivationState(ISLAND_SLEEPING);
    object.setLinearVelocity(btVector3(0, 0, 0));
    object.setAngularVelocity(btVector3(0, 0, 0));
  } else if (!parked && state == ISLAND_SLEEPING) {
    object.forceActivationState(DISABLE_DEACTIVATION);
  }
}

btTransform MakeTransform(const glm::vec3& position, const glm::quat& rotation) {
  return btTransform(ToBt(rotation), ToBt(position));
}

// Where a collider sits in the world: its center through the object's transform, turned with it.
void ColliderPose(const Collider& c, glm::vec3& position, glm::quat& rotation) {
  const Transform& t = c.transform();
  position = c.center == glm::vec3(0.f) ? t.position() : t.TransformPoint(c.center);
  rotation = t.rotation();
}

// Ray queries that can leave out triggers and remember which child of a compound was hit.
struct RayCallback : btCollisionWorld::RayResultCallback {
  explicit RayCallback(bool withTriggers) : includeTriggers(withTriggers) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (!object) return false;
    const int kind = object->getUserIndex();
    if (kind != kColliderObject && kind != kBodyObject && kind != kGroupObject) return false;
    return includeTriggers ||
           (object->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) == 0;
  }

  btScalar addSingleResult(btCollisionWorld::LocalRayResult& result,
                           bool normalInWorldSpace) override {
    m_closestHitFraction = result.m_hitFraction;
    m_collisionObject = result.m_collisionObject;
    childIndex = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
    normal = normalInWorldSpace
                 ? result.m_hitNormalLocal
                 : m_collisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
    return result.m_hitFraction;
  }

  bool includeTriggers;
  int childIndex = -1;
  btVector3 normal{0, 0, 0};
};

}  // namespace

struct PhysicsWorld::Bullet {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
};

struct PhysicsWorld::ColliderEntry {
  Collider* collider = nullptr;
  const Transform* transform = nullptr;  // an object keeps its transform for life
  Ref<Collider> ref;
  uint32_t serial = 0;
  size_t slot = 0;
  // The body it moves with: as a part of the body's compound shape, or as a trigger riding on
  // it with an object of its own.
  BodyEntry* body = nullptr;
  bool child = false;
  int childIndex = -1;
  bool trigger = false;
  // The group it is a part of, as a child of the group's compound (childIndex).
  GroupEntry* group = nullptr;
  // Moved on its own inside a group, or would touch another member: never grouped again.
  bool loner = false;
  // Where it sat relative to its parent at the last look, and the step in which that changed
  // (looks between steps, for rays, count for the next step).
  LocalPose local;
  bool localKnown = false;
  uint64_t localStep = 0;
  bool heldStill = false;
  std::unique_ptr<btCollisionShape> shape;
  bool padded = false;
  // Its own Bullet object, moved by the transform: no body, or a trigger.
  std::unique_ptr<btRigidBody> object;
  btTransform localPose = btTransform::getIdentity();
  // What the shape was built from.
  Collider::Shape dimensions;
  glm::vec3 scale{1.f};
  bool shaped = false;
  float thickness = 0.f;
  // The step in which it last moved (or arrived).
  uint64_t movedStep = 0;
  // What its place was computed from, to skip colliders that stood still.
  bool placed = false;
  glm::mat4 matrix{1.f};
  glm::mat4 bodyMatrix{1.f};
  glm::vec3 placedCenter{0.f};
  Collider::Shape warnedDimensions;
  bool warnedAny = false;
  bool warnedPose = false;
};

struct PhysicsWorld::BodyEntry {
  Rigidbody* rb = nullptr;
  Ref<Rigidbody> ref;
  size_t slot = 0;
  // False for a second Rigidbody on an object that already has one: it is left out.
  bool primary = false;
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btRigidBody> body;  // destroyed before the compound it uses
  std::vector<ColliderEntry*> children;
  bool inWorld = false;
  bool dirty = true;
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
  bool written = false;
  glm::vec3 preStepVelocity{0.f};
  uint64_t movedStep = 0;
  bool warnedPose = false;
};

struct PhysicsWorld::GroupEntry {
  // Carries every member; each member's object is a child of it.
  const Transform* anchor = nullptr;
  // Triggers and solid colliders group apart.
  bool trigger = false;
  // In serial order while built; a member's place is its child index.
  std::vector<ColliderEntry*> members;
  std::unique_ptr<GroupShape> compound;
  std::unique_ptr<btRigidBody> object;  // destroyed before the compound it uses
  bool inWorld = false;
  bool dirty = true;
  btTransform pose = btTransform::getIdentity();
  // What the pose was computed from.
  glm::mat4 anchorMatrix{1.f};
  glm::vec3 anchorScale{1.f};
  uint64_t movedStep = 0;
};

struct PhysicsWorld::JointEntry {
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
  std::string warning;       // why it is not built; cleared once it is
  std::string setupWarning;  // about its own values; said once
};

struct PhysicsWorld::ContactRecord {
  uint64_t key;
  uint32_t order;
  ColliderEntry* lo;  // the lower serial
  ColliderEntry* hi;
  glm::vec3 pointLo;
  glm::vec3 pointHi;
  glm::vec3 normalToLo;
  float distance;
};

struct PhysicsWorld::PendingContact {
  glm::vec3 point;
  glm::vec3 normal;
  float separation;
};

struct PhysicsWorld::PendingEvent {
  bool trigger = false;
  Ref<Collider> self;
  Ref<Collider> other;
  Ref<Rigidbody> selfBody;
  Ref<Rigidbody> otherBody;
  size_t firstContact = 0;
  size_t contactCount = 0;
  glm::vec3 relativeVelocity{0.f};
};

PhysicsWorld::PhysicsWorld(Engine& engine) : engine_(engine), bullet_(std::make_unique<Bullet>()) {
  bullet_->world.setGravity(ToBt(gravity_));
  // Parked objects have not moved, so their bounds still hold.
  bullet_->world.setForceUpdateAllAabbs(false);
  bullet_->dispatcher.setNearCallback(&PhysicsWorld::NearCallback);
}

PhysicsWorld::~PhysicsWorld() {
  // The scene is cleared before the systems go, so this only matters if something outlived it.
  for (auto& j : joints_) {
    RemoveJointConstraint(*j);
    j->joint->world_ = nullptr;
    j->joint->entry_ = nullptr;
  }
  for (auto& b : bodies_) {
    DetachBody(*b);
    b->rb->world_ = nullptr;
    b->rb->entry_ = nullptr;
  }
  for (auto& g : groups_) DetachGroup(*g);
  groups_.clear();
  for (auto& e : colliders_) {
    DestroyOwnObject(*e);
    e->collider->world_ = nullptr;
    e->collider->entry_ = nullptr;
  }
  joints_.clear();
  bodies_.clear();
  colliders_.clear();
}

// ---- registration ----

void PhysicsWorld::AddCollider(Collider& collider) {
  if (collider.world_) return;
  if (colliders_.size() >= colliderLimit_) {
    if (!overLimitWarned_) {
      engine_.log().Warning(std::string(collider.typeName()) + " on '" +
                            collider.gameObject().path() + "' refused: the physics world holds " +
                            std::to_string(colliderLimit_) + " colliders, as many as it takes");
    }
    overLimitWarned_ = true;
    return;
  }
  overLimitWarned_ = false;
  auto e = std::make_unique<ColliderEntry>();
  e->collider = &collider;
  e->transform = &collider.transform();
  e->ref = Ref<Collider>(collider);
  e->serial = nextSerial_++;
  e->slot = colliders_.size();
  collider.world_ = this;
  collider.entry_ = e.get();
  colliders_.push_back(std::move(e));
  attachDirty_ = true;
}

void PhysicsWorld::RemoveCollider(Collider& collider) {
  ColliderEntry* e = collider.entry_;
  if (!e || collider.world_ != this) return;
  if (e->child && e->body) {
    std::erase(e->body->children, e);
    MarkBodyDirty(*e->body);
  }
  if (e->group) LeaveGroup(*e);
  DestroyOwnObject(*e);
  // Its pairs go stale with its serial, which is never handed out again: coming back later
  // is a new overlap.
  const size_t slot = e->slot;
  std::swap(colliders_[slot], colliders_.back());
  colliders_[slot]->slot = slot;
  colliders_.pop_back();
  collider.world_ = nullptr;
  collider.entry_ = nullptr;
}

void PhysicsWorld::AddBody(Rigidbody& body) {
  if (body.world_) return;
  auto b = std::make_unique<BodyEntry>();
  b->rb = &body;
  b->ref = Ref<Rigidbody>(body);
  b->slot = bodies_.size();
  b->primary = bodyByObject_.emplace(&body.gameObject(), b.get()).second;
  if (!b->primary) {
    engine_.log().Warning("Rigidbody on '" + body.gameObject().path() +
                          "' is a second body on that object and is ignored");
  }
  body.world_ = this;
  body.entry_ = b.get();
  bodies_.push_back(std::move(b));
  attachDirty_ = true;
  bodiesDirty_ = true;
}

void PhysicsWorld::RemoveBody(Rigidbody& body) {
  BodyEntry* b = body.entry_;
  if (!b || body.world_ != this) return;
  DetachBody(*b);
  for (auto& j : joints_) {
    if (j->a == b || j->b == b) {
      j->framed = false;
      j->a = j->b = nullptr;
    }
  }
  jointsDirty_ = true;
  for (auto& e : colliders_) {
    if (e->body == b) {
      e->body = nullptr;
      e->child = false;
      e->childIndex = -1;
    }
  }
  attachDirty_ = true;
  if (b->primary) {
    const GameObject* object = &body.gameObject();
    bodyByObject_.erase(object);
    for (auto& other : bodies_) {
      if (other.get() != b && !other->primary && &other->rb->gameObject() == object) {
        other->primary = true;
        other->dirty = true;
        bodyByObject_.emplace(object, other.get());
        bodiesDirty_ = true;
        break;
      }
    }
  }
  const size_t slot = b->slot;
  std::swap(bodies_[slot], bodies_.back());
  bodies_[slot]->slot = slot;
  bodies_.pop_back();
  body.world_ = nullptr;
  body.entry_ = nullptr;
}

void PhysicsWorld::AddJoint(Joint& joint) {
  if (joint.world_) return;
  auto j = std::make_unique<JointEntry>();
  j->joint = &joint;
  j->slot = joints_.size();
  joint.world_ = this;
  joint.entry_ = j.get();
  joints_.push_back(std::move(j));
  jointsDirty_ = true;
}

void PhysicsWorld::RemoveJoint(Joint& joint) {
  JointEntry* j = joint.entry_;
  if (!j || joint.world_ != this) return;
  RemoveJointConstraint(*j);
  const size_t slot = j->slot;
  std::swap(joints_[slot], joints_.back());
  joints_[slot]->slot = slot;
  joints_.pop_back();
  joint.world_ = nullptr;
  joint.entry_ = nullptr;
}

bool PhysicsWorld::JointActive(const Joint& joint) const {
  return joint.entry_ && joint.entry_->constraint;
}

// ---- bringing Bullet up to date ----

void PhysicsWorld::Build() {
  if (attachDirty_) ResolveAttachments();
  if (groupingDirty_) ResolveGroups();
  if (bodiesDirty_) {
    bodiesDirty_ = false;
    for (auto& b : bodies_) {
      if (b->dirty && b->primary) RebuildBody(*b);
    }
  }
  if (groupsDirty_) RebuildGroups();
  if (objectsPending_) {
    objectsPending_ = false;
    for (auto& e : colliders_) {
      if (!e->child && !e->group && !e->object) CreateOwnObject(*e);
    }
  }
  if (jointsDirty_) {
    jointsDirty_ = false;
    for (auto& j : joints_) {
      if (!j->constraint) TryBuildJoint(*j);
    }
  }
}

void PhysicsWorld::Prepare() {
  Build();
  SyncColliders();
  SyncBodies();
  SyncGroups();
  Build();
}

PhysicsWorld::BodyEntry* PhysicsWorld::FindBodyFor(const GameObject& object) const {
  if (bodyByObject_.empty()) return nullptr;
  for (const GameObject* o = &object; o; o = o->parent()) {
    auto it = bodyByObject_.find(o);
    if (it != bodyByObject_.end()) return it->second;
  }
  return nullptr;
}

void PhysicsWorld::ResolveAttachments() {
  attachDirty_ = false;
  groupingDirty_ = true;
  for (auto& up : colliders_) {
    ColliderEntry& e = *up;
    BodyEntry* want = FindBodyFor(e.collider->gameObject());
    const bool trigger = e.collider->isTrigger;
    const bool child = want && !trigger;
    if (want != e.body || child != e.child || trigger != e.trigger) {
      if (e.group) LeaveGroup(e);
      if (e.child && e.body) {
        std::erase(e.body->children, &e);
        MarkBodyDirty(*e.body);
      }
      DestroyOwnObject(e);
      e.body = want;
      e.child = child;
      e.childIndex = -1;
      e.trigger = trigger;
      if (child) {
        want->children.push_back(&e);
        MarkBodyDirty(*want);
      }
    }
    if (!e.child && !e.object) objectsPending_ = true;
  }
}

void PhysicsWorld::MarkBodyDirty(BodyEntry& b) {
  b.dirty = true;
  bodiesDirty_ = true;
  DetachBody(b);
}

// Takes the body and its constraints out of Bullet and lets go of its collider shapes, so the
// colliders may rebuild or leave at once.
void PhysicsWorld::DetachBody(BodyEntry& b) {
  for (auto& j : joints_) {
    if (j->constraint && (j->a == &b || j->b == &b)) {
      RemoveJointConstraint(*j);
      jointsDirty_ = true;
    }
  }
  if (b.inWorld) {
    bullet_->world.removeRigidBody(b.body.get());
    b.inWorld = false;
  }
  if (b.compound) {
    for (int i = b.compound->getNumChildShapes() - 1; i >= 0; --i) {
      b.compound->removeChildShapeByIndex(i);
    }
  }
}

void PhysicsWorld::RebuildBody(BodyEntry& b) {
  DetachBody(b);
  Rigidbody& rb = *b.rb;
  Transform& t = rb.transform();
  std::sort(b.children.begin(), b.children.end(),
            [](const ColliderEntry* x, const ColliderEntry* y) { return x->serial < y->serial; });
  if (!b.compound) b.compound = std::make_unique<btCompoundShape>();
  const glm::vec3 bodyPosition = t.position();
  const glm::quat inverse = glm::conjugate(t.rotation());
  for (size_t i = 0; i < b.children.size(); ++i) {
    ColliderEntry& e = *b.children[i];
    BuildShape(e);
    glm::vec3 p;
    glm::quat q;
    ColliderPose(*e.collider, p, q);
    e.localPose = MakeTransform(inverse * (p - bodyPosition), inverse * q);
    e.childIndex = static_cast<int>(i);
    e.placed = false;
    b.compound->addChildShape(e.localPose, e.shape.get());
  }
  if (!b.body) {
    btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, b.compound.get());
    b.body = std::make_unique<btRigidBody>(info);
    b.body->setUserPointer(&b);
    b.body->setUserIndex(kBodyObject);
    b.written = false;
  } else {
    b.body->setCollisionShape(b.compound.get());
  }
  b.kinematic = rb.isKinematic;
  ApplyBodySettings(b);
  // A dynamic body keeps its own pose unless the game moved the transform.
  if (b.kinematic || !b.written || !Same(t.position(), b.writtenPosition) ||
      !Same(t.rotation(), b.writtenRotation)) {
    if (Finite(t.position()) && Finite(t.rotation())) {
      const btTransform pose = MakeTransform(t.position(), t.rotation());
      b.body->setWorldTransform(pose);
      b.body->setInterpolationWorldTransform(pose);
    }
    b.writtenPosition = t.position();
    b.writtenRotation = t.rotation();
    b.written = true;
  }
  bullet_->world.addRigidBody(b.body.get(), kSolidGroup, kSolidMask);
  if (b.kinematic) {
    b.body->forceActivationState(DISABLE_DEACTIVATION);
  } else {
    b.body->forceActivationState(ACTIVE_TAG);
    b.body->activate(true);
  }
  b.preStepVelocity = ToGlm(b.body->getLinearVelocity());
  b.movedStep = step_;
  b.inWorld = true;
  b.dirty = false;
  jointsDirty_ = true;
}

void PhysicsWorld::ApplyBodySettings(BodyEntry& b) {
  Rigidbody& rb = *b.rb;
  btRigidBody& body = *b.body;
  const std::string where = "Rigidbody on '" + rb.gameObject().path() + "'";
  const bool fresh = !b.configured;
  b.configured = true;
  if ((fresh || !Same(rb.mass, b.mass)) && !rb.isKinematic && !(rb.mass >= kMinSize)) {
    engine_.log().Warning(where + " has mass " + Num(rb.mass) + "; it must be positive, so " +
                          Num(kMinSize) + " is used");
  }
  if (((fresh || !Same(rb.drag, b.drag)) && !(rb.drag >= 0)) ||
      ((fresh || !Same(rb.angularDrag, b.angularDrag)) && !(rb.angularDrag >= 0))) {
    engine_.log().Warning(where + " has drag " + Num(rb.drag) + " and angular drag " +
                          Num(rb.angularDrag) + "; drag cannot be negative, so 0 is used");
  }
  b.mass = rb.mass;
  b.drag = rb.drag;
  b.angularDrag = rb.angularDrag;
  b.useGravity = rb.useGravity;

  int flags = body.getCollisionFlags() &
              ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
  float thickness = 0.f;
  for (const ColliderEntry* e : b.children) {
    thickness = thickness == 0.f ? e->thickness : std::min(thickness, e->thickness);
  }
  if (b.kinematic) {
    body.setMassProps(0, btVector3(0, 0, 0));
    body.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
    body.setCcdMotionThreshold(0);
  } else {
    const btScalar mass = AtLeastMin(rb.mass);
    btVector3 inertia(0, 0, 0);
    if (b.compound->getNumChildShapes() > 0) b.compound->calculateLocalInertia(mass, inertia);
    if (!(inertia.x() > 0 && inertia.y() > 0 && inertia.z() > 0)) {
      // A body without colliders still turns like a small ball.
      const btScalar i = mass * btScalar(0.1);
      inertia.setValue(i, i, i);
    }
    body.setMassProps(mass, inertia);
    body.setCollisionFlags(flags);
    // Fast-moving parts are swept so they cannot pass through thin floors in one step.
    body.setCcdMotionThreshold(thickness);
    body.setCcdSweptSphereRadius(thickness * btScalar(0.8));
  }
  body.updateInertiaTensor();
  body.setDamping(DampingFor(rb.drag), DampingFor(rb.angularDrag));
  body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
  body.setGravity(!b.kinematic && rb.useGravity ? ToBt(gravity_) : btVector3(0, 0, 0));
}

bool PhysicsWorld::BuildShape(ColliderEntry& e, bool padded) {
  const Collider& c = *e.collider;
  const Collider::Shape declared = c.shape();
  const glm::vec3 scale = c.transform().lossyScale();
  if (e.shaped && e.shape && e.padded == padded && Same(declared, e.dimensions) &&
      SameScale(scale, e.scale)) {
    return false;
  }
  e.dimensions = declared;
  e.scale = scale;
  e.shaped = true;
  e.padded = padded;

  std::string problem;
  auto note = [&problem](const std::string& text) {
    problem += problem.empty() ? text : "; it also " + text;
  };
  glm::vec3 s = glm::abs(scale);
  if (!Finite(s)) s = glm::vec3(1.f);
  switch (declared.kind) {
    case Collider::ShapeKind::Box: {
      if (!(declared.size.x > 0 && declared.size.y > 0 && declared.size.z > 0)) {
        note("has size " + Vec(declared.size) +
             "; every side must be positive, so a side is at least " + Num(kMinSize));
      }
      const glm::vec3 size(AtLeastMin(declared.size.x), AtLeastMin(declared.size.y),
                           AtLeastMin(declared.size.z));
      const glm::vec3 half(AtLeastMin(size.x * s.x) * 0.5f, AtLeastMin(size.y * s.y) * 0.5f,
                           AtLeastMin(size.z * s.z) * 0.5f);
      e.shape = padded ? MakePaddedBox(ToBt(half)) : std::make_unique<btBoxShape>(ToBt(half));
      e.thickness = std::min({half.x, half.y, half.z});
      break;
    }
    case Collider::ShapeKind::Sphere: {
      if (!(declared.radius > 0)) {
        note("has radius " + Num(declared.radius) + "; it must be positive, so " + Num(kMinSize) +
             " is used");
      }
      const float r = AtLeastMin(AtLeastMin(declared.radius) * std::max({s.x, s.y, s.z}));
      e.shape = padded ? MakePaddedSphere(r) : std::make_unique<btSphereShape>(r);
      e.thickness = r;
      break;
    }
    case Collider::ShapeKind::Capsule: {
      int axis = declared.direction;
      if (axis < 0 || axis > 2) {
        note("has direction " + std::to_string(axis) +
             "; it must be 0, 1 or 2 (X, Y, Z), so Y is used");
        axis = 1;
      }
      const float radius = AtLeastMin(declared.radius);
      float height = declared.height;
      if (!(declared.radius > 0)) {
        note("has radius " + Num(declared.radius) + "; it must be positive, so " + Num(kMinSize) +
             " is used");
      } else if (!(height >= 2 * radius)) {
        note("has height " + Num(height) + ", less than twice its radius " + Num(radius) +
             ", so it is taken as a sphere");
      }
      if (!(height >= 2 * radius)) height = 2 * radius;
      const float across = axis == 0   ? std::max(s.y, s.z)
                           : axis == 1 ? std::max(s.x, s.z)
                                       : std::max(s.x, s.y);
      const float r = AtLeastMin(radius * across);
      const float length = std::max(height * s[axis] - 2 * r, 0.f);
      if (padded) {
        e.shape = MakePaddedCapsule(axis, r, length);
      } else if (axis == 0) {
        e.shape = std::make_unique<btCapsuleShapeX>(r, length);
      } else if (axis == 1) {
        e.shape = std::make_unique<btCapsuleShape>(r, length);
      } else {
        e.shape = std::make_unique<btCapsuleShapeZ>(r, length);
      }
      e.thickness = r;
      break;
    }
  }
  if (!problem.empty() && (!e.warnedAny || !Same(declared, e.warnedDimensions))) {
    engine_.log().Warning(std::string(c.typeName()) + " on '" + c.gameObject().path() + "' " +
                          problem);
    e.warnedDimensions = declared;
    e.warnedAny = true;
  }
  return true;
}

void PhysicsWorld::CreateOwnObject(ColliderEntry& e) {
  BuildShape(e);
  btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, e.shape.get());
  e.object = std::make_unique<btRigidBody>(info);
  btRigidBody& object = *e.object;
  int flags = (object.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
              btCollisionObject::CF_KINEMATIC_OBJECT;
  if (e.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  object.setCollisionFlags(flags);
  object.setUserPointer(&e);
  object.setUserIndex(kColliderObject);
  glm::vec3 p;
  glm::quat q;
  ColliderPose(*e.collider, p, q);
  if (Finite(p) && Finite(q)) {
    const btTransform pose = MakeTransform(p, q);
    object.setWorldTransform(pose);
    object.setInterpolationWorldTransform(pose);
  }
  bullet_->world.addRigidBody(&object, e.trigger ? kTriggerGroup : kSolidGroup,
                              e.trigger ? kTriggerMask : kSolidMask);
  object.forceActivationState(DISABLE_DEACTIVATION);
  e.movedStep = step_;
  e.placed = false;
}

void PhysicsWorld::DestroyOwnObject(ColliderEntry& e) {
  if (!e.object) return;
  bullet_->world.removeRigidBody(e.object.get());
  e.object.reset();
}

void PhysicsWorld::SyncColliders() {
  for (auto& up : colliders_) {
    ColliderEntry& e = *up;
    if (e.collider->isTrigger != e.trigger) {
      attachDirty_ = true;
      continue;
    }
    const bool still = TrackLocalPose(e);
    if (e.group) {
      SyncMember(e, still);
    } else if (e.child) {
      SyncChild(e);
    } else {
      SyncOwnObject(e);
    }
  }
  for (auto& b : bodies_) {
    if (b->aabbStale) {
      b->compound->recalculateLocalAabb();
      b->aabbStale = false;
    }
  }
}

bool PhysicsWorld::TrackLocalPose(ColliderEntry& e) {
  const Transform& t = *e.transform;
  const LocalPose now{t.parent(), t.localPosition(), t.localRotation(), t.localScale(),
                      e.collider->center};
  const bool still = e.localKnown && Same(now, e.local);
  if (!still) {
    e.local = now;
    e.localKnown = true;
    e.localStep = step_;
  }
  e.heldStill = e.localStep != step_;
  return still;
}

// A member is placed by its group's transform; only a change of its own counts.
void PhysicsWorld::SyncMember(ColliderEntry& e, bool still) {
  if (!still) {
    Evict(e);
  } else if (!Same(e.collider->shape(), e.dimensions)) {
    MarkGroupDirty(*e.group);
  }
}

void PhysicsWorld::SyncChild(ColliderEntry& e) {
  const Collider& c = *e.collider;
  const Transform& t = *e.transform;
  BodyEntry& b = *e.body;
  if (b.dirty) return;
  const glm::mat4& m = t.localToWorld();
  const bool sameShape = Same(c.shape(), e.dimensions);
  const bool samePlace = e.placed && SameMatrix(m, e.matrix) && Same(c.center, e.placedCenter);
  const glm::mat4& bodyMatrix = b.rb->transform().localToWorld();
  if (sameShape && samePlace && SameMatrix(bodyMatrix, e.bodyMatrix)) return;
  if (!sameShape || !SameScale(t.lossyScale(), e.scale)) {
    MarkBodyDirty(b);
    return;
  }
  glm::vec3 p;
  glm::quat q;
  ColliderPose(c, p, q);
  const Transform& bt = b.rb->transform();
  const glm::quat inverse = glm::conjugate(bt.rotation());
  const glm::vec3 localP = inverse * (p - bt.position());
  const glm::quat localQ = inverse * q;
  e.placed = true;
  e.matrix = m;
  e.bodyMatrix = bodyMatrix;
  e.placedCenter = c.center;
  if (!Finite(localP) || !Finite(localQ)) return;
  const btTransform local = MakeTransform(localP, localQ);
  if (!(local == e.localPose)) {
    b.compound->updateChildTransform(e.childIndex, local, false);
    e.localPose = local;
    b.aabbStale = true;
    b.movedStep = step_;
    if (!b.kinematic) b.body->activate(true);
  }
}

void PhysicsWorld::SyncOwnObject(ColliderEntry& e) {
  if (!e.object) return;
  const Collider& c = *e.collider;
  const Transform& t = *e.transform;
  const glm::mat4& m = t.localToWorld();
  const bool sameShape = Same(c.shape(), e.dimensions);
  const bool samePlace = e.placed && SameMatrix(m, e.matrix) && Same(c.center, e.placedCenter);
  if (!sameShape || !samePlace) {
    if (!sameShape || !SameScale(t.lossyScale(), e.scale)) {
      // Out of the world while the shape changes, so no pair keeps a stale one.
      bullet_->world.removeRigidBody(e.object.get());
      BuildShape(e);
      e.object->setCollisionShape(e.shape.get());
      bullet_->world.addRigidBody(e.object.get(), e.trigger ? kTriggerGroup : kSolidGroup,
                                  e.trigger ? kTriggerMask : kSolidMask);
      e.object->forceActivationState(DISABLE_DEACTIVATION);
      e.movedStep = step_;
    }
    e.placed = true;
    e.matrix = m;
    e.placedCenter = c.center;
    glm::vec3 p;
    glm::quat q;
    ColliderPose(c, p, q);
    if (!Finite(p) || !Finite(q)) {
      if (!e.warnedPose) {
        engine_.log().Warning(std::string(c.typeName()) + " on '" + c.gameObject().path() +
                              "' has a position or rotation that is not a number; it stays "
                              "where it was");
        e.warnedPose = true;
      }
    } else {
      e.warnedPose = false;
      const btTransform pose = MakeTransform(p, q);
      if (!(pose == e.object->getWorldTransform())) {
        e.object->setWorldTransform(pose);
        e.movedStep = step_;
      }
    }
  }
  Park(*e.object, e.movedStep != step_);
}

void PhysicsWorld::SyncBodies() {
  for (auto& up : bodies_) {
    BodyEntry& b = *up;
    if (!b.inWorld) continue;
    Rigidbody& rb = *b.rb;
    if (rb.isKinematic != b.kinematic) {
      MarkBodyDirty(b);
      continue;
    }
    if (!Same(rb.mass, b.mass) || !Same(rb.drag, b.drag) || !Same(rb.angularDrag, b.angularDrag) ||
        rb.useGravity != b.useGravity) {
      ApplyBodySettings(b);
      if (!b.kinematic) b.body->activate(true);
    }
    const Transform& t = rb.transform();
    const glm::vec3 p = t.position();
    const glm::quat q = t.rotation();
    const bool moved = !Same(p, b.writtenPosition) || !Same(q, b.writtenRotation);
    if (moved) b.movedStep = step_;
    if (moved) {
      if (!Finite(p) || !Finite(q)) {
        if (!b.warnedPose) {
          engine_.log().Warning("Rigidbody on '" + rb.gameObject().path() +
                                "' has a position or rotation that is not a number; it stays "
                                "where it was");
          b.warnedPose = true;
        }
      } else {
        b.warnedPose = false;
        const btTransform pose = MakeTransform(p, q);
        b.body->setWorldTransform(pose);
        if (!b.kinematic) {
          b.body->setInterpolationWorldTransform(pose);
          b.body->activate(true);
        }
      }
      b.writtenPosition = p;
      b.writtenRotation = q;
    }
    if (b.kinematic) {
      Park(*b.body, b.movedStep != step_);
    } else {
      b.preStepVelocity = ToGlm(b.body->getLinearVelocity());
    }
  }
}

// ---- groups of colliders one transform carries ----

const Transform* PhysicsWorld::GroupAnchorFor(const ColliderEntry& e) const {
  if (e.body || e.loner) return nullptr;
  return e.transform->parent();
}

void PhysicsWorld::ResolveGroups() {
  groupingDirty_ = false;
  for (auto& counts : candidates_) counts.clear();
  for (const auto& e : colliders_) {
    if (const Transform* anchor = GroupAnchorFor(*e)) ++candidates_[e->trigger][anchor];
  }
  for (auto& up : colliders_) {
    ColliderEntry& e = *up;
    const Transform* want = GroupAnchorFor(e);
    if (want && candidates_[e.trigger][want] < 2) want = nullptr;
    if (e.group && (e.group->anchor != want || e.group->trigger != e.trigger)) LeaveGroup(e);
    if (!e.group && want) JoinGroup(e, *want);
  }
}

void PhysicsWorld::JoinGroup(ColliderEntry& e, const Transform& anchor) {
  assert(!e.group && !e.body && !e.loner);
  DestroyOwnObject(e);
  GroupEntry*& g = groupByAnchor_[e.trigger][&anchor];
  if (!g) {
    groups_.push_back(std::make_unique<GroupEntry>());
    g = groups_.back().get();
    g->anchor = &anchor;
    g->trigger = e.trigger;
  }
  g->members.push_back(&e);
  e.group = g;
  MarkGroupDirty(*g);
}

void PhysicsWorld::Release(ColliderEntry& e, bool loner) {
  e.group = nullptr;
  e.childIndex = -1;
  e.loner = e.loner || loner;
  objectsPending_ = true;
}

void PhysicsWorld::LeaveGroup(ColliderEntry& e) {
  assert(e.group);
  GroupEntry& g = *e.group;
  std::erase(g.members, &e);
  Release(e, false);
  MarkGroupDirty(g);
}

// It moved on its own, so it is no longer carried by the group's transform alone.
void PhysicsWorld::Evict(ColliderEntry& e) {
  e.loner = true;
  LeaveGroup(e);
}

void PhysicsWorld::MarkGroupDirty(GroupEntry& g) {
  g.dirty = true;
  groupsDirty_ = true;
  DetachGroup(g);
}

// Takes the group out of Bullet and lets go of its members' shapes.
void PhysicsWorld::DetachGroup(GroupEntry& g) {
  if (g.inWorld) {
    bullet_->world.removeRigidBody(g.object.get());
    g.inWorld = false;
  }
  if (g.compound) {
    for (int i = g.compound->getNumChildShapes() - 1; i >= 0; --i) {
      g.compound->removeChildShapeByIndex(i);
    }
  }
}

void PhysicsWorld::RebuildGroups() {
  groupsDirty_ = false;
  for (auto& g : groups_) {
    if (g->dirty) RebuildGroup(*g);
  }
  std::erase_if(groups_, [this](const std::unique_ptr<GroupEntry>& g) {
    if (!g->members.empty()) return false;
    groupByAnchor_[g->trigger].erase(g->anchor);
    return true;
  });
}

void PhysicsWorld::RebuildGroup(GroupEntry& g) {
  DetachGroup(g);
  g.dirty = false;
  // One that has moved under another parent is not carried by this anchor any more (which may
  // be gone), so it is let go before the anchor is looked at.
  std::erase_if(g.members, [this, &g](ColliderEntry* e) {
    if (e->transform->parent() == g.anchor) return false;
    Release(*e, true);
    return true;
  });
  if (g.members.size() >= 2) PlaceMembers(g);
  // Triggers never see one another, so there is no touch among them to keep.
  if (g.members.size() >= 2 && !g.trigger) SeparateTouchingMembers(g);
  if (g.members.size() < 2) {
    Dissolve(g);
    return;
  }
  AssembleGroup(g);
}

// Shapes and places relative to the anchor; one whose place is not a number goes its own way,
// where it is warned about.
void PhysicsWorld::PlaceMembers(GroupEntry& g) {
  std::sort(g.members.begin(), g.members.end(),
            [](const ColliderEntry* x, const ColliderEntry* y) { return x->serial < y->serial; });
  const Transform& anchor = *g.anchor;
  g.anchorMatrix = anchor.localToWorld();
  g.anchorScale = anchor.lossyScale();
  const glm::vec3 origin = anchor.position();
  const glm::quat inverse = glm::conjugate(anchor.rotation());
  g.pose = MakeTransform(origin, anchor.rotation());
  std::erase_if(g.members, [&](ColliderEntry* e) {
    glm::vec3 p;
    glm::quat q;
    ColliderPose(*e->collider, p, q);
    const glm::vec3 localP = inverse * (p - origin);
    const glm::quat localQ = inverse * q;
    if (!Finite(localP) || !Finite(localQ)) {
      Release(*e, true);
      return true;
    }
    BuildShape(*e, true);
    TrackLocalPose(*e);
    e->localPose = MakeTransform(localP, localQ);
    return false;
  });
}

// Members that would touch each other as objects of their own stay out: inside one object they
// never could, and that touch must not go unreported.
void PhysicsWorld::SeparateTouchingMembers(GroupEntry& g) {
  struct Placed {
    ColliderEntry* e;
    btTransform pose;
    btVector3 box[2];
  };
  std::vector<Placed> kept;
  kept.reserve(g.members.size());
  for (ColliderEntry* e : g.members) {
    Placed p{e, g.pose * e->localPose, {}};
    e->shape->getAabb(p.pose, p.box[0], p.box[1]);
    const bool touches = std::any_of(kept.begin(), kept.end(), [&](const Placed& k) {
      return AabbsOverlap(p.box, k.box) &&
             ShapesTouch(bullet_->dispatcher, bullet_->world.getDispatchInfo(), *e->shape, p.pose,
                         *k.e->shape, k.pose);
    });
    if (touches) {
      Release(*e, true);
    } else {
      kept.push_back(p);
    }
  }
  g.members.clear();
  for (const Placed& p : kept) g.members.push_back(p.e);
}

void PhysicsWorld::AssembleGroup(GroupEntry& g) {
  assert(g.members.size() >= 2 && !g.inWorld);
  if (!g.compound) g.compound = std::make_unique<GroupShape>();
  btScalar disc = 0;
  for (size_t i = 0; i < g.members.size(); ++i) {
    ColliderEntry& e = *g.members[i];
    e.childIndex = static_cast<int>(i);
    g.compound->addChildShape(e.localPose, e.shape.get());
    disc = std::max(disc, e.shape->getAngularMotionDisc());
  }
  g.compound->set_breakingDisc(disc);
  if (!g.object) {
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, g.compound.get());
    g.object = std::make_unique<btRigidBody>(info);
    int flags = (g.object->getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                btCollisionObject::CF_KINEMATIC_OBJECT;
    if (g.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    g.object->setCollisionFlags(flags);
    g.object->setUserPointer(&g);
    g.object->setUserIndex(kGroupObject);
  } else {
    g.object->setCollisionShape(g.compound.get());
  }
  g.object->setWorldTransform(g.pose);
  g.object->setInterpolationWorldTransform(g.pose);
  bullet_->world.addRigidBody(g.object.get(), g.trigger ? kTriggerGroup : kSolidGroup,
                              g.trigger ? kTriggerMask : kSolidMask);
  g.object->forceActivationState(DISABLE_DEACTIVATION);
  g.inWorld = true;
  g.movedStep = step_;
}

void PhysicsWorld::Dissolve(GroupEntry& g) {
  for (ColliderEntry* e : g.members) Release(*e, false);
  g.members.clear();
}

void PhysicsWorld::SyncGroups() {
  for (auto& up : groups_) {
    GroupEntry& g = *up;
    if (g.dirty || !g.inWorld) continue;
    const Transform& anchor = *g.anchor;
    const glm::mat4& m = anchor.localToWorld();
    if (!SameMatrix(m, g.anchorMatrix)) {
      g.anchorMatrix = m;
      const glm::vec3 p = anchor.position();
      const glm::quat q = anchor.rotation();
      if (!Finite(p) || !Finite(q) || !SameScale(anchor.lossyScale(), g.anchorScale)) {
        MarkGroupDirty(g);  // rebuilt before the step, or let go if it cannot be placed
        continue;
      }
      const btTransform pose = MakeTransform(p, q);
      if (!(pose == g.pose)) {
        g.object->setWorldTransform(pose);
        g.pose = pose;
        g.movedStep = step_;
      }
    }
    Park(*g.object, g.movedStep != step_);
  }
}

// A group is always still against its anchor: any change of layout rebuilds it as a new object.
const Transform* PhysicsWorld::HeldStillAgainst(const btCollisionObject& object) {
  if (object.getUserIndex() == kGroupObject) {
    return static_cast<const GroupEntry*>(object.getUserPointer())->anchor;
  }
  if (object.getUserIndex() != kColliderObject) return nullptr;
  const auto* e = static_cast<const ColliderEntry*>(object.getUserPointer());
  return e->heldStill ? e->local.parent : nullptr;
}

// A pair that Bullet has already looked at and whose two sides have stayed put against the same
// transform since would get the same answer again: its contacts are kept as they are.
void PhysicsWorld::NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                                const btDispatcherInfo& info) {
  if (pair.m_algorithm) {
    const auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    const auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    const Transform* anchor = HeldStillAgainst(*a);
    if (anchor && anchor == HeldStillAgainst(*b)) return;
  }
  btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

void PhysicsWorld::RemoveJointConstraint(JointEntry& j) {
  if (!j.constraint) return;
  bullet_->world.removeConstraint(j.constraint.get());
  j.constraint.reset();
}

void PhysicsWorld::WarnJoint(JointEntry& j, const std::string& text) {
  if (text == j.warning) return;
  engine_.log().Warning(text);
  j.warning = text;
}

void PhysicsWorld::WarnJointSetup(JointEntry& j, const std::string& text) {
  if (j.setupWarning.find(text) != std::string::npos) return;
  engine_.log().Warning(text);
  j.setupWarning += text;
}

void PhysicsWorld::TryBuildJoint(JointEntry& j) {
  Joint& joint = *j.joint;
  const std::string what =
      std::string(joint.typeName()) + " on '" + joint.gameObject().path() + "'";
  auto own = bodyByObject_.find(&joint.gameObject());
  if (own == bodyByObject_.end()) {
    WarnJoint(j, what + " has no active Rigidbody on its object; the joint does nothing");
    return;
  }
  BodyEntry* a = own->second;
  BodyEntry* b = nullptr;
  if (joint.connectedBody.id().valid()) {
    Rigidbody* other = joint.connectedBody.get();
    if (!other) {
      WarnJoint(j, what +
                       " is connected to a Rigidbody that no longer exists; the joint does "
                       "nothing");
      return;
    }
    if (!other->entry_ || !other->entry_->primary) {
      WarnJoint(j, what + " is connected to the Rigidbody on '" + other->gameObject().path() +
                       "', which is not active; the joint waits for it");
      return;
    }
    b = other->entry_;
    if (b == a) {
      WarnJoint(j, what + " is connected to its own Rigidbody; the joint does nothing");
      return;
    }
  }
  if (!a->inWorld || (b && !b->inWorld)) return;

  if (!j.framed || j.a != a || j.b != b) {
    const Transform& t = joint.transform();
    glm::vec3 anchor = t.TransformPoint(joint.anchor);
    if (!Finite(anchor)) {
      WarnJointSetup(j,
                     what + " has anchor " + Vec(joint.anchor) + "; the object's origin is used");
      anchor = t.position();
    }
    glm::vec3 axis = joint.axis;
    const float length = glm::length(axis);
    if (!(length > 1e-6f) || !std::isfinite(length)) {
      WarnJointSetup(j,
                     what + " has axis " + Vec(joint.axis) + ", which has no direction; X is used");
      axis = glm::vec3(1, 0, 0);
    }
    const btTransform poseA = a->body->getWorldTransform();
    const btVector3 axisLocal =
        (poseA.getBasis().transpose() * ToBt(t.rotation() * glm::normalize(axis))).normalized();
    btVector3 p, q;
    btPlaneSpace1(axisLocal, p, q);
    btMatrix3x3 basis;
    if (dynamic_cast<HingeJoint*>(&joint)) {
      // Bullet's hinge turns about the frame's Z axis.
      basis.setValue(p.x(), q.x(), axisLocal.x(), p.y(), q.y(), axisLocal.y(), p.z(), q.z(),
                     axisLocal.z());
    } else {
      // The cone-twist joint twists about the frame's X axis.
      basis.setValue(axisLocal.x(), p.x(), q.x(), axisLocal.y(), p.y(), q.y(), axisLocal.z(), p.z(),
                     q.z());
    }
    j.frameA = btTransform(basis, poseA.invXform(ToBt(anchor)));
    j.frameB = b ? b->body->getWorldTransform().inverse() * poseA * j.frameA : poseA * j.frameA;
    j.a = a;
    j.b = b;
    j.framed = true;
  }

  // A joint to the world holds on to Bullet's fixed body, whose frame is the world's.
  btRigidBody& bodyB = b ? *b->body : btTypedConstraint::getFixedBody();
  if (auto* hinge = dynamic_cast<HingeJoint*>(&joint)) {
    auto constraint =
        std::make_unique<btHingeConstraint>(*a->body, bodyB, j.frameA, j.frameB, false);
    if (hinge->useLimits) {
      float lo = hinge->limitMin;
      float hi = hinge->limitMax;
      if (!std::isfinite(lo) || !std::isfinite(hi)) {
        WarnJointSetup(j, what + " has limits " + Num(lo) + " to " + Num(hi) +
                              " degrees, which are not numbers; the joint turns freely");
        lo = -180.f;
        hi = 180.f;
      } else if (lo > hi) {
        WarnJointSetup(j, what + " has limits " + Num(lo) + " to " + Num(hi) +
                              " degrees, the wrong way round; they are swapped");
        std::swap(lo, hi);
      }
      lo = std::clamp(lo, -180.f, 180.f);
      hi = std::clamp(hi, -180.f, 180.f);
      constraint->setLimit(glm::radians(lo), glm::radians(hi));
    }
    j.constraint = std::move(constraint);
  } else if (auto* cone = dynamic_cast<ConeTwistJoint*>(&joint)) {
    auto constraint = std::make_unique<btConeTwistConstraint>(*a->body, bodyB, j.frameA, j.frameB);
    float spans[3] = {cone->swingSpan1, cone->swingSpan2, cone->twistSpan};
    for (float& span : spans) {
      if (!(span >= 0) || !std::isfinite(span)) {
        WarnJointSetup(j, what + " has spans " + Num(cone->swingSpan1) + ", " +
                              Num(cone->swingSpan2) + ", " + Num(cone->twistSpan) +
                              " degrees; each must be a number from 0 to 180, so 0 is used");
        span = 0.f;
      }
      span = std::min(span, 180.f);
    }
    constraint->setLimit(glm::radians(spans[0]), glm::radians(spans[1]), glm::radians(spans[2]));
    j.constraint = std::move(constraint);
  } else {
    WarnJoint(j, what + " is not a joint type the physics world knows");
    return;
  }
  bullet_->world.addConstraint(j.constraint.get(), b != nullptr);
  a->body->activate(true);
  if (b) b->body->activate(true);
  j.warning.clear();
}

// ---- the step ----

void PhysicsWorld::FixedStep(double dt) {
  Prepare();
  bullet_->world.stepSimulation(static_cast<btScalar>(dt), 0);
  ++step_;
  WriteBack();
  CollectEvents();
  DeliverEvents();
}

void PhysicsWorld::WriteBack() {
  for (auto& up : bodies_) {
    BodyEntry& b = *up;
    if (!b.inWorld || b.kinematic) continue;
    btRigidBody& body = *b.body;
    if (body.getActivationState() == ISLAND_SLEEPING) continue;
    const btTransform& pose = body.getWorldTransform();
    const glm::vec3 p = ToGlm(pose.getOrigin());
    const glm::quat q = ToGlm(pose.getRotation());
    if (!Finite(p) || !Finite(q)) {
      engine_.log().Warning("Rigidbody on '" + b.rb->gameObject().path() +
                            "' was thrown out of the simulation; it is put back at rest");
      const btTransform last = MakeTransform(b.writtenPosition, b.writtenRotation);
      body.setWorldTransform(last);
      body.setInterpolationWorldTransform(last);
      body.setLinearVelocity(btVector3(0, 0, 0));
      body.setAngularVelocity(btVector3(0, 0, 0));
      continue;
    }
    Transform& t = b.rb->transform();
    t.set_position(p);
    t.set_rotation(q);
    b.writtenPosition = t.position();
    b.writtenRotation = t.rotation();
    b.written = true;
  }
}

PhysicsWorld::ColliderEntry* PhysicsWorld::ColliderAt(const void* bulletObject,
                                                      int childIndex) const {
  const auto* object = static_cast<const btCollisionObject*>(bulletObject);
  if (!object) return nullptr;
  if (object->getUserIndex() == kColliderObject) {
    return static_cast<ColliderEntry*>(object->getUserPointer());
  }
  if (object->getUserIndex() == kBodyObject) {
    const auto* b = static_cast<const BodyEntry*>(object->getUserPointer());
    if (b->children.empty()) return nullptr;
    if (childIndex >= 0 && static_cast<size_t>(childIndex) < b->children.size()) {
      return b->children[static_cast<size_t>(childIndex)];
    }
    return b->children.front();
  }
  if (object->getUserIndex() == kGroupObject) {
    const auto* g = static_cast<const GroupEntry*>(object->getUserPointer());
    if (childIndex < 0 || static_cast<size_t>(childIndex) >= g->members.size()) return nullptr;
    return g->members[static_cast<size_t>(childIndex)];
  }
  return nullptr;
}

glm::vec3 PhysicsWorld::VelocityAt(const ColliderEntry& e) const {
  if (e.group && e.group->object) {
    const btRigidBody& o = *e.group->object;
    const btVector3 arm = o.getWorldTransform().getBasis() * e.localPose.getOrigin();
    return ToGlm(o.getLinearVelocity() + o.getAngularVelocity().cross(arm));
  }
  if (e.body && e.body->body) {
    return e.body->kinematic ? ToGlm(e.body->body->getLinearVelocity()) : e.body->preStepVelocity;
  }
  if (e.object) return ToGlm(e.object->getLinearVelocity());
  return glm::vec3(0.f);
}

void PhysicsWorld::CollectEvents() {
  // Pairs that touched in the last step go on touching while Bullet keeps any point for them;
  // only the others are gathered, sorted and looked at closely.
  records_.clear();
  std::fill(pairs_.begin(), pairs_.end(), 0);
  pairCount_ = 0;
  btDispatcher& dispatcher = bullet_->dispatcher;
  const int manifolds = dispatcher.getNumManifolds();
  uint32_t order = 0;
  for (int i = 0; i < manifolds; ++i) {
    const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    const int count = m->getNumContacts();
    if (count == 0) continue;
    uint64_t lastKey = 0;
    bool lastKept = false;
    if (m->getBody0()->getUserIndex() == kColliderObject &&
        m->getBody1()->getUserIndex() == kColliderObject) {
      // Two plain objects: one pair for every point, so a pair still touching costs one look-up.
      const auto* c0 = static_cast<const ColliderEntry*>(m->getBody0()->getUserPointer());
      const auto* c1 = static_cast<const ColliderEntry*>(m->getBody1()->getUserPointer());
      const uint64_t key = c0->serial < c1->serial
                               ? (static_cast<uint64_t>(c0->serial) << 32) | c1->serial
                               : (static_cast<uint64_t>(c1->serial) << 32) | c0->serial;
      if (Contains(lastPairs_, key)) {
        Insert(pairs_, pairCount_, key);
        continue;
      }
    }
    for (int k = 0; k < count; ++k) {
      const btManifoldPoint& point = m->getContactPoint(k);
      ColliderEntry* c0 = ColliderAt(m->getBody0(), point.m_index0);
      ColliderEntry* c1 = ColliderAt(m->getBody1(), point.m_index1);
      if (!c0 || !c1 || c0 == c1) continue;
      if (c0->body && c0->body == c1->body) continue;  // parts of one body
      if (c0->trigger && c1->trigger) continue;
      const bool flip = c0->serial > c1->serial;
      ColliderEntry* lo = flip ? c1 : c0;
      ColliderEntry* hi = flip ? c0 : c1;
      const uint64_t key = (static_cast<uint64_t>(lo->serial) << 32) | hi->serial;
      if (key != lastKey) {
        lastKey = key;
        lastKept = Contains(lastPairs_, key);
        if (lastKept) Insert(pairs_, pairCount_, key);
      }
      if (lastKept) continue;
      const glm::vec3 onA = ToGlm(point.getPositionWorldOnA());
      const glm::vec3 onB = ToGlm(point.getPositionWorldOnB());
      const glm::vec3 towardA = ToGlm(point.m_normalWorldOnB);
      ContactRecord r;
      r.lo = lo;
      r.hi = hi;
      r.key = key;
      r.order = order++;
      r.pointLo = flip ? onB : onA;
      r.pointHi = flip ? onA : onB;
      r.normalToLo = flip ? -towardA : towardA;
      r.distance = static_cast<float>(point.getDistance());
      records_.push_back(r);
    }
  }

  events_.clear();
  eventContacts_.clear();
  if (!records_.empty()) {
    std::sort(records_.begin(), records_.end(), [](const ContactRecord& x, const ContactRecord& y) {
      return x.key != y.key ? x.key < y.key : x.order < y.order;
    });
  }
  for (size_t begin = 0; begin < records_.size();) {
    size_t end = begin + 1;
    float closest = records_[begin].distance;
    while (end < records_.size() && records_[end].key == records_[begin].key) {
      closest = std::min(closest, records_[end].distance);
      ++end;
    }
    const ContactRecord& first = records_[begin];
    if (closest <= kTouchDistance && Insert(pairs_, pairCount_, first.key)) {
      ColliderEntry& lo = *first.lo;
      ColliderEntry& hi = *first.hi;
      const Ref<Rigidbody> loBody = lo.body ? lo.body->ref : Ref<Rigidbody>();
      const Ref<Rigidbody> hiBody = hi.body ? hi.body->ref : Ref<Rigidbody>();
      PendingEvent toLo{lo.trigger || hi.trigger, lo.ref, hi.ref, loBody, hiBody, 0, 0, {}};
      PendingEvent toHi{toLo.trigger, hi.ref, lo.ref, hiBody, loBody, 0, 0, {}};
      if (!toLo.trigger) {
        const glm::vec3 vLo = VelocityAt(lo);
        const glm::vec3 vHi = VelocityAt(hi);
        toLo.relativeVelocity = vHi - vLo;
        toHi.relativeVelocity = vLo - vHi;
        toLo.firstContact = eventContacts_.size();
        toLo.contactCount = end - begin;
        for (size_t i = begin; i < end; ++i) {
          const ContactRecord& r = records_[i];
          eventContacts_.push_back({(r.pointLo + r.pointHi) * 0.5f, r.normalToLo, r.distance});
        }
        toHi.firstContact = eventContacts_.size();
        toHi.contactCount = end - begin;
        for (size_t i = begin; i < end; ++i) {
          const ContactRecord& r = records_[i];
          eventContacts_.push_back({(r.pointLo + r.pointHi) * 0.5f, -r.normalToLo, r.distance});
        }
      }
      events_.push_back(toLo);
      events_.push_back(toHi);
    }
    begin = end;
  }
  lastPairs_.swap(pairs_);
  std::swap(lastPairCount_, pairCount_);
}

void PhysicsWorld::DeliverEvents() {
  // Handlers may create, deactivate or destroy anything; the events hold only handles.
  for (size_t i = 0; i < events_.size(); ++i) Deliver(events_[i]);
  events_.clear();
}

void PhysicsWorld::Deliver(const PendingEvent& event) {
  Collider* self = event.self.get();
  if (!self || !self->isActiveAndEnabled() || !event.other.get()) return;
  receivers_.clear();
  GameObject& object = self->gameObject();
  for (const auto& c : object.components()) receivers_.emplace_back(c.get());
  if (Rigidbody* body = event.selfBody.get(); body && &body->gameObject() != &object) {
    for (const auto& c : body->gameObject().components()) receivers_.emplace_back(c.get());
  }
  const size_t count = receivers_.size();
  Collision collision;
  for (size_t i = 0; i < count; ++i) {
    Component* receiver = receivers_[i].get();
    if (!receiver || !receiver->isActiveAndEnabled()) continue;
    self = event.self.get();
    Collider* other = event.other.get();
    if (!self || !other) return;
    if (event.trigger) {
      receiver->OnTriggerEnter(*other);
      continue;
    }
    collision.collider = other;
    collision.rigidbody = event.otherBody.get();
    collision.gameObject = &other->gameObject();
    collision.relativeVelocity = event.relativeVelocity;
    collision.contacts.clear();
    for (size_t k = 0; k < event.contactCount; ++k) {
      const PendingContact& pc = eventContacts_[event.firstContact + k];
      collision.contacts.push_back({pc.point, pc.normal, self, other, pc.separation});
    }
    receiver->OnCollisionEnter(collision);
  }
}

// ---- queries and settings ----

bool PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit,
                           float maxDistance, bool includeTriggers) {
  hit = RaycastHit{};
  const float length = glm::length(direction);
  if (!Finite(origin) || !Finite(direction) || !(length > 1e-12f) || !(maxDistance > 0)) {
    return false;
  }
  const glm::vec3 dir = direction / length;
  Prepare();
  bullet_->world.updateAabbs();

  // Clip the ray to the space anything occupies: Bullet's ray test works in fractions of the
  // ray, which lose precision over the default million metres.
  btVector3 low, high;
  bullet_->broadphase.getBroadphaseAabb(low, high);
  float enter = 0.f;
  float leave = std::isfinite(maxDistance) ? maxDistance : 1e30f;
  for (int axis = 0; axis < 3; ++axis) {
    const float lo = static_cast<float>(low[axis]) - 1.f;
    const float hi = static_cast<float>(high[axis]) + 1.f;
    if (std::abs(dir[axis]) < 1e-12f) {
      if (origin[axis] < lo || origin[axis] > hi) return false;
      continue;
    }
    float t0 = (lo - origin[axis]) / dir[axis];
    float t1 = (hi - origin[axis]) / dir[axis];
    if (t0 > t1) std::swap(t0, t1);
    enter = std::max(enter, t0);
    leave = std::min(leave, t1);
    if (enter > leave) return false;
  }
  const btVector3 from = ToBt(origin + dir * enter);
  const btVector3 to = ToBt(origin + dir * leave);
  RayCallback callback(includeTriggers);
  bullet_->world.rayTest(from, to, callback);
  if (!callback.hasHit()) return false;
  ColliderEntry* e = ColliderAt(callback.m_collisionObject, callback.childIndex);
  if (!e) return false;
  hit.collider = e->collider;
  hit.distance = enter + static_cast<float>(callback.m_closestHitFraction) * (leave - enter);
  hit.point = origin + dir * hit.distance;
  const glm::vec3 normal = ToGlm(callback.normal);
  hit.normal = glm::length(normal) > 0 ? glm::normalize(normal) : -dir;
  return true;
}

void PhysicsWorld::set_gravity(const glm::vec3& g) {
  if (!Finite(g)) {
    engine_.log().Warning("Physics gravity " + Vec(g) + " is not a number; it stays " +
                          Vec(gravity_));
    return;
  }
  gravity_ = g;
  bullet_->world.setGravity(ToBt(g));
  for (auto& b : bodies_) {
    if (!b->body || b->kinematic) continue;
    b->body->setGravity(b->useGravity ? ToBt(g) : btVector3(0, 0, 0));
    if (b->inWorld) b->body->activate(true);
  }
}

glm::vec3 PhysicsWorld::Velocity(const Rigidbody& body) {
  const BodyEntry* b = body.entry_;
  return b && b->body ? ToGlm(b->body->getLinearVelocity()) : glm::vec3(0.f);
}

glm::vec3 PhysicsWorld::AngularVelocity(const Rigidbody& body) {
  const BodyEntry* b = body.entry_;
  return b && b->body ? ToGlm(b->body->getAngularVelocity()) : glm::vec3(0.f);
}

void PhysicsWorld::SetVelocity(Rigidbody& body, const glm::vec3& v) {
  if (!Finite(v)) return;
  Build();
  BodyEntry* b = body.entry_;
  if (!b || !b->body || b->kinematic) return;
  b->body->setLinearVelocity(ToBt(v));
  b->body->activate(true);
}

void PhysicsWorld::SetAngularVelocity(Rigidbody& body, const glm::vec3& w) {
  if (!Finite(w)) return;
  Build();
  BodyEntry* b = body.entry_;
  if (!b || !b->body || b->kinematic) return;
  b->body->setAngularVelocity(ToBt(w));
  b->body->activate(true);
}

void PhysicsWorld::AddForce(Rigidbody& body, const glm::vec3& force, ForceMode mode) {
  if (!Finite(force)) return;
  Build();
  BodyEntry* b = body.entry_;
  if (!b || !b->body || !b->inWorld || b->kinematic) return;
  if (mode == ForceMode::Impulse) {
    b->body->applyCentralImpulse(ToBt(force));
  } else {
    b->body->applyCentralForce(ToBt(force));
  }
  b->body->activate(true);
}

}  // namespace engine
