#include "platform/physics/BodySync.h"

#include "platform/objects/GameObject.h"
#include "platform/physics/BodyBuilder.h"
#include "platform/physics/ColliderGroups.h"
#include "platform/physics/PhysicsMath.h"
#include "platform/physics/PhysicsState.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/ShapeBuilder.h"

namespace engine {

using physics::ColliderPose;
using physics::Finite;
using physics::MakeTransform;
using physics::Park;
using physics::Same;
using physics::SameMatrix;
using physics::SameScale;
using physics::ToGlm;

void BodySync::SyncColliders() {
  for (auto& up : state_.colliders) {
    ColliderEntry& e = *up;
    if (ColliderGroups::Unchanged(e, state_.step)) continue;
    if (e.collider->isTrigger() != e.trigger) {
      state_.Mark(Pending::Attachments);
      continue;
    }
    const bool still = ColliderGroups::TrackLocalPose(e, state_.step);
    if (e.group) {
      groups_.SyncMember(e, still);
    } else if (e.inBody()) {
      SyncChild(e);
    } else {
      SyncOwnObject(e);
    }
  }
  for (auto& b : state_.bodies) {
    if (b->aabbStale) {
      b->compound->recalculateLocalAabb();
      b->aabbStale = false;
    }
  }
}

void BodySync::SyncChild(ColliderEntry& e) {
  const Collider& c = *e.collider;
  const Transform& t = *e.transform;
  BodyEntry& b = *e.body;
  if (!b.inWorld) return;
  const glm::mat4& m = t.localToWorld();
  const bool sameShape = Same(c.shape(), e.dimensions);
  const bool samePlace =
      e.placed && SameMatrix(m, e.placed->matrix) && Same(c.center(), e.placed->center);
  const Transform& bt = b.rb->transform();
  const glm::mat4& bodyMatrix = bt.localToWorld();
  if (sameShape && samePlace && SameMatrix(bodyMatrix, e.placed->bodyMatrix)) return;
  if (!sameShape || !SameScale(t.lossyScale(), e.scale)) {
    bodies_.MarkDirty(b);
    return;
  }
  glm::vec3 p;
  glm::quat q;
  ColliderPose(c, p, q);
  const glm::quat inverse = glm::conjugate(bt.rotation());
  const glm::vec3 localP = inverse * (p - bt.position());
  const glm::quat localQ = inverse * q;
  e.placed = Placement{m, bodyMatrix, c.center()};
  if (!Finite(localP) || !Finite(localQ)) return;
  const btTransform local = MakeTransform(localP, localQ);
  if (!(local == e.localPose)) {
    b.compound->updateChildTransform(e.childIndex, local, false);
    e.localPose = local;
    b.aabbStale = true;
    b.movedStep = state_.step;
    if (!b.kinematic) b.body->activate(true);
  }
}

void BodySync::SyncOwnObject(ColliderEntry& e) {
  if (!e.object) return;
  const Collider& c = *e.collider;
  const Transform& t = *e.transform;
  const glm::mat4& m = t.localToWorld();
  const bool sameShape = Same(c.shape(), e.dimensions);
  const bool samePlace =
      e.placed && SameMatrix(m, e.placed->matrix) && Same(c.center(), e.placed->center);
  if (!sameShape || !samePlace) {
    if (!sameShape || !SameScale(t.lossyScale(), e.scale)) Reshape(e);
    e.placed = Placement{m, glm::mat4(1.f), c.center()};
    PlaceOwnObject(e);
  }
  Park(*e.object, e.movedStep != state_.step);
}

// Out of the world while the shape changes, so no pair keeps a stale one.
void BodySync::Reshape(ColliderEntry& e) {
  state_.world.removeRigidBody(e.object.get());
  ShapeBuilder::Build(e, false, state_.log());
  e.object->setCollisionShape(e.shape.get());
  state_.Add(*e.object, e.trigger, e.collisionGroup);
  e.object->forceActivationState(DISABLE_DEACTIVATION);
  e.movedStep = state_.step;
}

void BodySync::PlaceOwnObject(ColliderEntry& e) {
  const Collider& c = *e.collider;
  glm::vec3 p;
  glm::quat q;
  ColliderPose(c, p, q);
  if (!Finite(p) || !Finite(q)) {
    e.poseWarning.Say(state_.log(), std::string(c.typeName()) + " on '" + c.gameObject().path() +
                                        "' has a position or rotation that is not a number; it "
                                        "stays where it was");
    return;
  }
  e.poseWarning.Clear();
  const btTransform pose = MakeTransform(p, q);
  if (!(pose == e.object->getWorldTransform())) {
    e.object->setWorldTransform(pose);
    e.movedStep = state_.step;
  }
}

void BodySync::SyncBodies() {
  for (auto& up : state_.bodies) {
    if (up->inWorld) SyncBody(*up);
  }
}

void BodySync::SyncBody(BodyEntry& b) {
  const Rigidbody& rb = *b.rb;
  if (rb.isKinematic != b.kinematic) {
    bodies_.MarkDirty(b);
    return;
  }
  if (!Same(rb.mass, b.mass) || !Same(rb.drag, b.drag) || !Same(rb.angularDrag, b.angularDrag) ||
      rb.useGravity != b.useGravity) {
    bodies_.ApplySettings(b);
    if (!b.kinematic) b.body->activate(true);
  }
  MoveBody(b);
  if (b.kinematic) {
    Park(*b.body, b.movedStep != state_.step);
  } else {
    b.preStepVelocity = ToGlm(b.body->getLinearVelocity());
  }
}

// A transform the game moved takes the body with it: a dynamic one is teleported.
void BodySync::MoveBody(BodyEntry& b) {
  const Transform& t = b.rb->transform();
  const glm::vec3 p = t.position();
  const glm::quat q = t.rotation();
  if (Same(p, b.writtenPosition) && Same(q, b.writtenRotation)) return;
  b.movedStep = state_.step;
  b.writtenPosition = p;
  b.writtenRotation = q;
  if (!Finite(p) || !Finite(q)) {
    b.poseWarning.Say(state_.log(), "Rigidbody on '" + b.rb->gameObject().path() +
                                        "' has a position or rotation that is not a number; it "
                                        "stays where it was");
    return;
  }
  b.poseWarning.Clear();
  const btTransform pose = MakeTransform(p, q);
  b.body->setWorldTransform(pose);
  if (!b.kinematic) {
    b.body->setInterpolationWorldTransform(pose);
    b.body->activate(true);
  }
}

void BodySync::WriteBack() {
  for (auto& up : state_.bodies) {
    BodyEntry& b = *up;
    if (!b.inWorld || b.kinematic) continue;
    btRigidBody& body = *b.body;
    if (body.getActivationState() == ISLAND_SLEEPING) continue;
    const btTransform& pose = body.getWorldTransform();
    const glm::vec3 p = ToGlm(pose.getOrigin());
    const glm::quat q = ToGlm(pose.getRotation());
    if (!Finite(p) || !Finite(q)) {
      state_.log().Warning("Rigidbody on '" + b.rb->gameObject().path() +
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
  }
}

}  // namespace engine
