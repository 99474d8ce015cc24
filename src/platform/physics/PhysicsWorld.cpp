#include "platform/physics/PhysicsWorld.h"

#include "platform/objects/Engine.h"
#include "platform/objects/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/CollisionGroup.h"
#include "platform/physics/Joint.h"
#include "platform/physics/PhysicsMath.h"
#include "platform/physics/PhysicsState.h"
#include "platform/physics/RayQuery.h"
#include "platform/physics/Rigidbody.h"

namespace engine {

using physics::Finite;
using physics::ToBt;
using physics::ToGlm;
using physics::Vec;

PhysicsWorld::PhysicsWorld(Engine& engine)
    : state_(std::make_unique<PhysicsState>(engine)),
      joints_(*state_),
      bodies_(*state_, joints_),
      groups_(*state_, bodies_),
      sync_(*state_, bodies_, groups_),
      contacts_(*state_) {}

PhysicsWorld::~PhysicsWorld() {
  // The scene is cleared before the systems go, so this only matters if something outlived it.
  PhysicsState& s = *state_;
  for (auto& j : s.joints) {
    joints_.RemoveConstraint(*j);
    j->joint->world_ = nullptr;
    j->joint->entry_ = nullptr;
  }
  for (auto& b : s.bodies) {
    bodies_.Detach(*b);
    b->rb->world_ = nullptr;
    b->rb->entry_ = nullptr;
  }
  groups_.DetachAll();
  for (CollisionGroup* group : s.collisionGroups) group->world_ = nullptr;
  for (auto& e : s.colliders) {
    bodies_.DestroyOwnObject(*e);
    e->collider->world_ = nullptr;
    e->collider->entry_ = nullptr;
  }
  s.joints.clear();
  s.bodies.clear();
  s.colliders.clear();
}

// ---- registration ----

void PhysicsWorld::AddCollider(Collider& collider) {
  if (collider.world_) return;
  PhysicsState& s = *state_;
  if (s.colliders.size() >= colliderLimit_) {
    if (!overLimit_.said()) {
      overLimit_.Say(s.log(),
                     std::string(collider.typeName()) + " on '" + collider.gameObject().path() +
                         "' refused: the physics world holds " + std::to_string(colliderLimit_) +
                         " colliders, as many as it takes");
    }
    return;
  }
  overLimit_.Clear();
  auto e = std::make_unique<ColliderEntry>();
  e->collider = &collider;
  e->transform = &collider.transform();
  e->ref = Ref<Collider>(collider);
  e->serial = s.nextSerial++;
  e->slot = s.colliders.size();
  collider.world_ = this;
  collider.entry_ = e.get();
  s.colliders.push_back(std::move(e));
  s.Mark(Pending::Attachments);
}

void PhysicsWorld::RemoveCollider(Collider& collider) {
  ColliderEntry* e = collider.entry_;
  if (!e || collider.world_ != this) return;
  if (e->inBody()) {
    std::erase(e->body->children, e);
    bodies_.MarkDirty(*e->body);
  }
  if (e->group) groups_.Leave(*e);
  bodies_.DestroyOwnObject(*e);
  // Its pairs go stale with its serial, which is never handed out again: coming back later
  // is a new overlap.
  auto& colliders = state_->colliders;
  const size_t slot = e->slot;
  std::swap(colliders[slot], colliders.back());
  colliders[slot]->slot = slot;
  colliders.pop_back();
  collider.world_ = nullptr;
  collider.entry_ = nullptr;
}

void PhysicsWorld::AddBody(Rigidbody& body) {
  if (body.world_) return;
  PhysicsState& s = *state_;
  auto b = std::make_unique<BodyEntry>();
  b->rb = &body;
  b->ref = Ref<Rigidbody>(body);
  b->slot = s.bodies.size();
  b->primary = s.bodyByObject.emplace(&body.gameObject(), b.get()).second;
  if (!b->primary) {
    s.log().Warning("Rigidbody on '" + body.gameObject().path() +
                    "' is a second body on that object and is ignored");
  }
  body.world_ = this;
  body.entry_ = b.get();
  s.bodies.push_back(std::move(b));
  s.Mark(Pending::Attachments);
  s.Mark(Pending::Bodies);
}

void PhysicsWorld::RemoveBody(Rigidbody& body) {
  BodyEntry* b = body.entry_;
  if (!b || body.world_ != this) return;
  PhysicsState& s = *state_;
  bodies_.Detach(*b);
  joints_.ForgetBody(*b);
  for (auto& e : s.colliders) {
    if (e->body == b) {
      e->body = nullptr;
      e->childIndex = -1;
    }
  }
  s.Mark(Pending::Attachments);
  if (b->primary) HandOnPrimary(body, *b);
  const size_t slot = b->slot;
  std::swap(s.bodies[slot], s.bodies.back());
  s.bodies[slot]->slot = slot;
  s.bodies.pop_back();
  body.world_ = nullptr;
  body.entry_ = nullptr;
}

// A second body waiting on the same object takes over from the one that leaves.
void PhysicsWorld::HandOnPrimary(const Rigidbody& body, const BodyEntry& b) {
  PhysicsState& s = *state_;
  const GameObject* object = &body.gameObject();
  s.bodyByObject.erase(object);
  for (auto& other : s.bodies) {
    if (other.get() != &b && !other->primary && &other->rb->gameObject() == object) {
      other->primary = true;
      s.bodyByObject.emplace(object, other.get());
      s.Mark(Pending::Bodies);
      break;
    }
  }
}

void PhysicsWorld::AddJoint(Joint& joint) {
  if (joint.world_) return;
  PhysicsState& s = *state_;
  auto j = std::make_unique<JointEntry>();
  j->joint = &joint;
  j->slot = s.joints.size();
  joint.world_ = this;
  joint.entry_ = j.get();
  s.joints.push_back(std::move(j));
  s.Mark(Pending::Joints);
}

void PhysicsWorld::RemoveJoint(Joint& joint) {
  JointEntry* j = joint.entry_;
  if (!j || joint.world_ != this) return;
  joints_.RemoveConstraint(*j);
  auto& joints = state_->joints;
  const size_t slot = j->slot;
  std::swap(joints[slot], joints.back());
  joints[slot]->slot = slot;
  joints.pop_back();
  joint.world_ = nullptr;
  joint.entry_ = nullptr;
}

void PhysicsWorld::AddCollisionGroup(CollisionGroup& group) {
  if (group.world_) return;
  PhysicsState& s = *state_;
  PhysicsState::GroupMark& mark = s.collisionGroupByObject[&group.gameObject()];
  if (mark.components++ == 0) mark.number = s.nextCollisionGroup++;
  s.collisionGroups.push_back(&group);
  group.world_ = this;
  s.Mark(Pending::Attachments);
}

void PhysicsWorld::RemoveCollisionGroup(CollisionGroup& group) {
  if (group.world_ != this) return;
  PhysicsState& s = *state_;
  auto it = s.collisionGroupByObject.find(&group.gameObject());
  if (it != s.collisionGroupByObject.end() && --it->second.components == 0) {
    s.collisionGroupByObject.erase(it);
  }
  std::erase(s.collisionGroups, &group);
  group.world_ = nullptr;
  s.Mark(Pending::Attachments);
}

bool PhysicsWorld::JointActive(const Joint& joint) const {
  return joint.entry_ && joint.entry_->constraint;
}

size_t PhysicsWorld::colliderCount() const {
  return state_->colliders.size();
}

size_t PhysicsWorld::bodyCount() const {
  return state_->bodies.size();
}

size_t PhysicsWorld::pairCount() const {
  return static_cast<size_t>(state_->world.getPairCache()->getNumOverlappingPairs());
}

size_t PhysicsWorld::manifoldCount() const {
  return static_cast<size_t>(state_->dispatcher.getNumManifolds());
}

bool PhysicsWorld::Paired(const Collider& a, const Collider& b) const {
  // The Bullet object that stands for the collider, if it is in the world.
  auto objectOf = [](const ColliderEntry* e) -> btCollisionObject* {
    if (!e) return nullptr;
    if (e->group) return e->group->inWorld ? e->group->object.get() : nullptr;
    if (e->inBody()) return e->body->inWorld ? e->body->body.get() : nullptr;
    return e->object.get();
  };
  btCollisionObject* objectA = objectOf(a.entry_);
  btCollisionObject* objectB = objectOf(b.entry_);
  if (!objectA || !objectB || objectA == objectB) return false;
  return state_->world.getPairCache()->findPair(objectA->getBroadphaseHandle(),
                                                objectB->getBroadphaseHandle()) != nullptr;
}

// ---- bringing Bullet up to date ----

void PhysicsWorld::Build() {
  ResolveAttachments();
  groups_.Resolve();
  bodies_.RebuildMarked();
  groups_.RebuildMarked();
  bodies_.CreateWaitingObjects();
  joints_.BuildWaiting();
}

void PhysicsWorld::Prepare() {
  Build();
  sync_.SyncColliders();
  sync_.SyncBodies();
  groups_.SyncGroups();
  Build();
}

void PhysicsWorld::ResolveAttachments() {
  PhysicsState& s = *state_;
  if (!s.Take(Pending::Attachments)) return;
  s.Mark(Pending::Grouping);
  for (auto& up : s.colliders) {
    ColliderEntry& e = *up;
    const GameObject& object = e.collider->gameObject();
    BodyEntry* want = s.FindBodyFor(object);
    const bool trigger = e.collider->isTrigger();
    const uint32_t collisionGroup = s.CollisionGroupFor(object);
    if (want != e.body || trigger != e.trigger || collisionGroup != e.collisionGroup) {
      Reattach(e, want, trigger, collisionGroup);
    }
    if (!e.inBody() && !e.object) s.Mark(Pending::Objects);
  }
  // Bullet filters a pair only when it first forms, so a body whose group changed goes back in.
  for (auto& b : s.bodies) {
    if (b->inWorld && b->collisionGroup != s.CollisionGroupFor(b->rb->gameObject())) {
      bodies_.MarkDirty(*b);
    }
  }
}

// Out of whatever carried it before, into its body's compound if it is a solid part of one.
void PhysicsWorld::Reattach(ColliderEntry& e, BodyEntry* body, bool trigger,
                            uint32_t collisionGroup) {
  if (e.group) groups_.Leave(e);
  if (e.inBody()) {
    std::erase(e.body->children, &e);
    bodies_.MarkDirty(*e.body);
  }
  bodies_.DestroyOwnObject(e);
  e.body = body;
  e.childIndex = -1;
  e.trigger = trigger;
  e.collisionGroup = collisionGroup;
  if (e.inBody()) {
    body->children.push_back(&e);
    bodies_.MarkDirty(*body);
  }
}

// ---- the step ----

void PhysicsWorld::FixedStep(double dt) {
  Prepare();
  state_->world.stepSimulation(static_cast<btScalar>(dt), 0);
  ++state_->step;
  sync_.WriteBack();
  contacts_.Collect();
  contacts_.Deliver();
}

// ---- queries and settings ----

bool PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit,
                           float maxDistance, bool includeTriggers) {
  hit = RaycastHit{};
  const float length = glm::length(direction);
  if (!Finite(origin) || !Finite(direction) || !(length > 1e-12f) || !(maxDistance > 0)) {
    return false;
  }
  Prepare();
  return RayQuery::Cast(*state_, origin, direction / length, maxDistance, includeTriggers, hit);
}

glm::vec3 PhysicsWorld::gravity() const {
  return state_->gravity;
}

void PhysicsWorld::set_gravity(const glm::vec3& g) {
  PhysicsState& s = *state_;
  if (!Finite(g)) {
    s.log().Warning("Physics gravity " + Vec(g) + " is not a number; it stays " + Vec(s.gravity));
    return;
  }
  s.gravity = g;
  s.world.setGravity(ToBt(g));
  for (auto& b : s.bodies) {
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

// The body as it is after pending changes, or null when the game cannot push it.
BodyEntry* PhysicsWorld::WritableBody(Rigidbody& body) {
  Build();
  BodyEntry* b = body.entry_;
  return b && b->body && !b->kinematic ? b : nullptr;
}

void PhysicsWorld::SetVelocity(Rigidbody& body, const glm::vec3& v) {
  if (!Finite(v)) return;
  if (BodyEntry* b = WritableBody(body)) {
    b->body->setLinearVelocity(ToBt(v));
    b->body->activate(true);
  }
}

void PhysicsWorld::SetAngularVelocity(Rigidbody& body, const glm::vec3& w) {
  if (!Finite(w)) return;
  if (BodyEntry* b = WritableBody(body)) {
    b->body->setAngularVelocity(ToBt(w));
    b->body->activate(true);
  }
}

void PhysicsWorld::AddForce(Rigidbody& body, const glm::vec3& force, ForceMode mode) {
  if (!Finite(force)) return;
  BodyEntry* b = WritableBody(body);
  if (!b || !b->inWorld) return;
  if (mode == ForceMode::Impulse) {
    b->body->applyCentralImpulse(ToBt(force));
  } else {
    b->body->applyCentralForce(ToBt(force));
  }
  b->body->activate(true);
}

}  // namespace engine
