#include "platform/physics/JointBuilder.h"

#include "platform/objects/GameObject.h"
#include "platform/physics/ConeTwistJoint.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/Joint.h"
#include "platform/physics/PhysicsMath.h"
#include "platform/physics/PhysicsState.h"
#include "platform/physics/Rigidbody.h"

namespace engine {

using physics::Finite;
using physics::Num;
using physics::ToBt;
using physics::Vec;

void JointBuilder::BuildWaiting() {
  if (!state_.Take(Pending::Joints)) return;
  for (auto& j : state_.joints) {
    if (!j->constraint) TryBuild(*j);
  }
}

void JointBuilder::RemoveConstraint(JointEntry& j) {
  if (!j.constraint) return;
  state_.world.removeConstraint(j.constraint.get());
  j.constraint.reset();
}

void JointBuilder::ReleaseBody(const BodyEntry& b) {
  for (auto& j : state_.joints) {
    if (j->constraint && (j->a == &b || j->b == &b)) {
      RemoveConstraint(*j);
      state_.Mark(Pending::Joints);
    }
  }
}

void JointBuilder::ForgetBody(const BodyEntry& b) {
  for (auto& j : state_.joints) {
    if (j->a == &b || j->b == &b) {
      j->framed = false;
      j->a = j->b = nullptr;
    }
  }
  state_.Mark(Pending::Joints);
}

void JointBuilder::WarnSetup(JointEntry& j, const std::string& text) {
  if (j.setupWarning.find(text) != std::string::npos) return;
  state_.log().Warning(text);
  j.setupWarning += text;
}

void JointBuilder::TryBuild(JointEntry& j) {
  const Joint& joint = *j.joint;
  const std::string what =
      std::string(joint.typeName()) + " on '" + joint.gameObject().path() + "'";
  BodyEntry* a = nullptr;
  BodyEntry* b = nullptr;
  if (!FindBodies(j, what, a, b)) return;
  if (!a->inWorld || (b && !b->inWorld)) return;
  if (!j.framed || j.a != a || j.b != b) Frame(j, what, *a, b);
  if (!MakeConstraint(j, what, *a, b)) return;
  state_.world.addConstraint(j.constraint.get(), b != nullptr);
  a->body->activate(true);
  if (b) b->body->activate(true);
  j.warning.Clear();
}

bool JointBuilder::FindBodies(JointEntry& j, const std::string& what, BodyEntry*& a,
                              BodyEntry*& b) {
  const Joint& joint = *j.joint;
  Log& log = state_.log();
  auto own = state_.bodyByObject.find(&joint.gameObject());
  if (own == state_.bodyByObject.end()) {
    j.warning.Say(log, what + " has no active Rigidbody on its object; the joint does nothing");
    return false;
  }
  a = own->second;
  b = nullptr;
  if (!joint.connectedBody.id().valid()) return true;
  Rigidbody* other = joint.connectedBody.get();
  if (!other) {
    j.warning.Say(log, what +
                           " is connected to a Rigidbody that no longer exists; the joint does "
                           "nothing");
    return false;
  }
  if (!other->entry_ || !other->entry_->primary) {
    j.warning.Say(log, what + " is connected to the Rigidbody on '" + other->gameObject().path() +
                           "', which is not active; the joint waits for it");
    return false;
  }
  b = other->entry_;
  if (b == a) {
    j.warning.Say(log, what + " is connected to its own Rigidbody; the joint does nothing");
    return false;
  }
  return true;
}

void JointBuilder::Frame(JointEntry& j, const std::string& what, BodyEntry& a, BodyEntry* b) {
  const Joint& joint = *j.joint;
  const Transform& t = joint.transform();
  glm::vec3 anchor = t.TransformPoint(joint.anchor);
  if (!Finite(anchor)) {
    WarnSetup(j, what + " has anchor " + Vec(joint.anchor) + "; the object's origin is used");
    anchor = t.position();
  }
  glm::vec3 axis = joint.axis;
  const float length = glm::length(axis);
  if (!(length > 1e-6f) || !std::isfinite(length)) {
    WarnSetup(j, what + " has axis " + Vec(joint.axis) + ", which has no direction; X is used");
    axis = glm::vec3(1, 0, 0);
  }
  const btTransform poseA = a.body->getWorldTransform();
  const btVector3 axisLocal =
      (poseA.getBasis().transpose() * ToBt(t.rotation() * glm::normalize(axis))).normalized();
  btVector3 p, q;
  btPlaneSpace1(axisLocal, p, q);
  btMatrix3x3 basis;
  if (dynamic_cast<const HingeJoint*>(&joint)) {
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
  j.a = &a;
  j.b = b;
  j.framed = true;
}

bool JointBuilder::MakeConstraint(JointEntry& j, const std::string& what, BodyEntry& a,
                                  BodyEntry* b) {
  // A joint to the world holds on to Bullet's fixed body, whose frame is the world's.
  btRigidBody& bodyB = b ? *b->body : btTypedConstraint::getFixedBody();
  if (const auto* hinge = dynamic_cast<const HingeJoint*>(j.joint)) {
    auto constraint =
        std::make_unique<btHingeConstraint>(*a.body, bodyB, j.frameA, j.frameB, false);
    if (hinge->useLimits) {
      float lo = hinge->limitMin;
      float hi = hinge->limitMax;
      if (!std::isfinite(lo) || !std::isfinite(hi)) {
        WarnSetup(j, what + " has limits " + Num(lo) + " to " + Num(hi) +
                         " degrees, which are not numbers; the joint turns freely");
        lo = -180.f;
        hi = 180.f;
      } else if (lo > hi) {
        WarnSetup(j, what + " has limits " + Num(lo) + " to " + Num(hi) +
                         " degrees, the wrong way round; they are swapped");
        std::swap(lo, hi);
      }
      lo = std::clamp(lo, -180.f, 180.f);
      hi = std::clamp(hi, -180.f, 180.f);
      constraint->setLimit(glm::radians(lo), glm::radians(hi));
    }
    j.constraint = std::move(constraint);
    return true;
  }
  if (const auto* cone = dynamic_cast<const ConeTwistJoint*>(j.joint)) {
    auto constraint = std::make_unique<btConeTwistConstraint>(*a.body, bodyB, j.frameA, j.frameB);
    float spans[3] = {cone->swingSpan1, cone->swingSpan2, cone->twistSpan};
    for (float& span : spans) {
      if (!(span >= 0) || !std::isfinite(span)) {
        WarnSetup(j, what + " has spans " + Num(cone->swingSpan1) + ", " + Num(cone->swingSpan2) +
                         ", " + Num(cone->twistSpan) +
                         " degrees; each must be a number from 0 to 180, so 0 is used");
        span = 0.f;
      }
      span = std::min(span, 180.f);
    }
    constraint->setLimit(glm::radians(spans[0]), glm::radians(spans[1]), glm::radians(spans[2]));
    j.constraint = std::move(constraint);
    return true;
  }
  j.warning.Say(state_.log(), what + " is not a joint type the physics world knows");
  return false;
}

}  // namespace engine
