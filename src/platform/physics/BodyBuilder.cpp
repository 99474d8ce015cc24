#include "platform/physics/BodyBuilder.h"

#include "platform/objects/GameObject.h"
#include "platform/physics/JointBuilder.h"
#include "platform/physics/PhysicsMath.h"
#include "platform/physics/PhysicsState.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/ShapeBuilder.h"

namespace engine {

using physics::AtLeastMin;
using physics::ColliderPose;
using physics::Finite;
using physics::kMinSize;
using physics::MakeTransform;
using physics::Num;
using physics::Same;
using physics::ToBt;
using physics::ToGlm;

namespace {

// Bullet's damping is the fraction of velocity lost per second; ours is a decay rate.
btScalar DampingFor(float rate) {
  return rate > 0 && std::isfinite(rate) ? 1.f - std::exp(-rate) : 0.f;
}

}  // namespace

void BodyBuilder::RebuildMarked() {
  if (!state_.Take(Pending::Bodies)) return;
  for (auto& b : state_.bodies) {
    if (!b->inWorld && b->primary) Rebuild(*b);
  }
}

void BodyBuilder::MarkDirty(BodyEntry& b) {
  state_.Mark(Pending::Bodies);
  Detach(b);
}

void BodyBuilder::Detach(BodyEntry& b) {
  joints_.ReleaseBody(b);
  if (b.inWorld) {
    state_.world.removeRigidBody(b.body.get());
    b.inWorld = false;
  }
  if (b.compound) {
    for (int i = b.compound->getNumChildShapes() - 1; i >= 0; --i) {
      b.compound->removeChildShapeByIndex(i);
    }
  }
}

void BodyBuilder::Rebuild(BodyEntry& b) {
  Detach(b);
  Rigidbody& rb = *b.rb;
  Transform& t = rb.transform();
  AddChildren(b);
  const bool fresh = !b.body;
  if (fresh) {
    btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, b.compound.get());
    b.body = std::make_unique<btRigidBody>(info);
    b.body->setUserPointer(&b);
    b.body->setUserIndex(physics::kBodyObject);
  } else {
    b.body->setCollisionShape(b.compound.get());
  }
  b.kinematic = rb.isKinematic;
  ApplySettings(b);
  // A dynamic body keeps its own pose unless the game moved the transform.
  if (b.kinematic || fresh || !Same(t.position(), b.writtenPosition) ||
      !Same(t.rotation(), b.writtenRotation)) {
    if (Finite(t.position()) && Finite(t.rotation())) {
      const btTransform pose = MakeTransform(t.position(), t.rotation());
      b.body->setWorldTransform(pose);
      b.body->setInterpolationWorldTransform(pose);
    }
    b.writtenPosition = t.position();
    b.writtenRotation = t.rotation();
  }
  b.collisionGroup = state_.CollisionGroupFor(rb.gameObject());
  state_.Add(*b.body, false, b.collisionGroup);
  if (b.kinematic) {
    b.body->forceActivationState(DISABLE_DEACTIVATION);
  } else {
    b.body->forceActivationState(ACTIVE_TAG);
    b.body->activate(true);
  }
  b.preStepVelocity = ToGlm(b.body->getLinearVelocity());
  b.movedStep = state_.step;
  b.inWorld = true;
  state_.Mark(Pending::Joints);
}

// The colliders in serial order, each placed relative to the body.
void BodyBuilder::AddChildren(BodyEntry& b) {
  const Transform& t = b.rb->transform();
  std::sort(b.children.begin(), b.children.end(),
            [](const ColliderEntry* x, const ColliderEntry* y) { return x->serial < y->serial; });
  if (!b.compound) b.compound = std::make_unique<btCompoundShape>();
  const glm::vec3 bodyPosition = t.position();
  const glm::quat inverse = glm::conjugate(t.rotation());
  for (size_t i = 0; i < b.children.size(); ++i) {
    ColliderEntry& e = *b.children[i];
    ShapeBuilder::Build(e, false, state_.log());
    glm::vec3 p;
    glm::quat q;
    ColliderPose(*e.collider, p, q);
    e.localPose = MakeTransform(inverse * (p - bodyPosition), inverse * q);
    e.childIndex = static_cast<int>(i);
    e.placed.reset();
    b.compound->addChildShape(e.localPose, e.shape.get());
  }
}

void BodyBuilder::ApplySettings(BodyEntry& b) {
  Rigidbody& rb = *b.rb;
  const std::string where = "Rigidbody on '" + rb.gameObject().path() + "'";
  const bool fresh = !b.configured;
  b.configured = true;
  if ((fresh || !Same(rb.mass, b.mass)) && !rb.isKinematic && !(rb.mass >= kMinSize)) {
    state_.log().Warning(where + " has mass " + Num(rb.mass) + "; it must be positive, so " +
                         Num(kMinSize) + " is used");
  }
  if (((fresh || !Same(rb.drag, b.drag)) && !(rb.drag >= 0)) ||
      ((fresh || !Same(rb.angularDrag, b.angularDrag)) && !(rb.angularDrag >= 0))) {
    state_.log().Warning(where + " has drag " + Num(rb.drag) + " and angular drag " +
                         Num(rb.angularDrag) + "; drag cannot be negative, so 0 is used");
  }
  b.mass = rb.mass;
  b.drag = rb.drag;
  b.angularDrag = rb.angularDrag;
  b.useGravity = rb.useGravity;
  SetMass(b);
  btRigidBody& body = *b.body;
  body.updateInertiaTensor();
  body.setDamping(DampingFor(rb.drag), DampingFor(rb.angularDrag));
  body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
  body.setGravity(!b.kinematic && rb.useGravity ? ToBt(state_.gravity) : btVector3(0, 0, 0));
}

void BodyBuilder::SetMass(BodyEntry& b) {
  btRigidBody& body = *b.body;
  const int flags = body.getCollisionFlags() &
                    ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
  if (b.kinematic) {
    body.setMassProps(0, btVector3(0, 0, 0));
    body.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
    body.setCcdMotionThreshold(0);
    return;
  }
  float thickness = 0.f;
  for (const ColliderEntry* e : b.children) {
    thickness = thickness == 0.f ? e->thickness : std::min(thickness, e->thickness);
  }
  const btScalar mass = AtLeastMin(b.rb->mass);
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

void BodyBuilder::CreateWaitingObjects() {
  if (!state_.Take(Pending::Objects)) return;
  for (auto& e : state_.colliders) {
    if (!e->inBody() && !e->group && !e->object) CreateOwnObject(*e);
  }
}

void BodyBuilder::CreateOwnObject(ColliderEntry& e) {
  ShapeBuilder::Build(e, false, state_.log());
  btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, e.shape.get());
  e.object = std::make_unique<btRigidBody>(info);
  btRigidBody& object = *e.object;
  int flags = (object.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
              btCollisionObject::CF_KINEMATIC_OBJECT;
  if (e.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  object.setCollisionFlags(flags);
  object.setUserPointer(&e);
  object.setUserIndex(physics::kColliderObject);
  glm::vec3 p;
  glm::quat q;
  ColliderPose(*e.collider, p, q);
  if (Finite(p) && Finite(q)) {
    const btTransform pose = MakeTransform(p, q);
    object.setWorldTransform(pose);
    object.setInterpolationWorldTransform(pose);
  }
  state_.Add(object, e.trigger, e.collisionGroup);
  object.forceActivationState(DISABLE_DEACTIVATION);
  e.movedStep = state_.step;
  e.placed.reset();
}

void BodyBuilder::DestroyOwnObject(ColliderEntry& e) {
  if (!e.object) return;
  state_.world.removeRigidBody(e.object.get());
  e.object.reset();
}

}  // namespace engine
