#include "platform/physics/ColliderGroups.h"

#include <cassert>

#include "platform/physics/BodyBuilder.h"
#include "platform/physics/PhysicsMath.h"
#include "platform/physics/PhysicsState.h"
#include "platform/physics/ShapeBuilder.h"

namespace engine {

using physics::ColliderPose;
using physics::Finite;
using physics::MakeTransform;
using physics::Park;
using physics::Same;
using physics::SameMatrix;
using physics::SameScale;

namespace {

bool Same(const LocalPose& a, const LocalPose& b) {
  return a.parent == b.parent && physics::Same(a.position, b.position) &&
         physics::Same(a.rotation, b.rotation) && physics::Same(a.scale, b.scale) &&
         physics::Same(a.center, b.center);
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
      touch = touch || manifolds[i]->getContactPoint(k).getDistance() <= physics::kTouchDistance;
    }
  }
  algorithm->~btCollisionAlgorithm();
  dispatcher.freeCollisionAlgorithm(algorithm);
  return touch;
}

bool AabbsOverlap(const btVector3 (&a)[2], const btVector3 (&b)[2]) {
  return TestAabbAgainstAabb2(a[0], a[1], b[0], b[1]);
}

bool BySerial(const ColliderEntry* x, const ColliderEntry* y) {
  return x->serial < y->serial;
}

}  // namespace

ColliderGroups::ColliderGroups(PhysicsState& state, BodyBuilder& bodies)
    : state_(state), bodies_(bodies) {}

ColliderGroups::~ColliderGroups() = default;

bool ColliderGroups::TrackLocalPose(ColliderEntry& e, uint64_t step) {
  const Transform& t = *e.transform;
  const Transform* parent = t.parent();
  // Most colliders are never moved against their parent: one count tells them apart.
  if (e.localStep != 0 && t.localWrites() == e.localWrites && parent == e.local.parent &&
      physics::Same(e.collider->center(), e.local.center)) {
    e.heldStill = e.localStep != step;
    return true;
  }
  e.localWrites = t.localWrites();
  const LocalPose now{parent, t.localPosition(), t.localRotation(), t.localScale(),
                      e.collider->center()};
  const bool still = e.localStep != 0 && Same(now, e.local);
  if (!still) {
    e.local = now;
    e.localStep = step;
  }
  e.heldStill = e.localStep != step;
  return still;
}

bool ColliderGroups::Unchanged(ColliderEntry& e, uint64_t step) {
  const Transform& t = *e.transform;
  if (!e.checked || !e.group || e.collider->changes() != e.checkedChanges ||
      t.localWrites() != e.localWrites || t.parent() != e.local.parent) {
    return false;
  }
  e.heldStill = e.localStep != step;
  return true;
}

const Transform* ColliderGroups::AnchorFor(const ColliderEntry& e) const {
  if (e.body || e.loner) return nullptr;
  // A collision group of its own would differ from the other members'.
  if (state_.collisionGroupByObject.contains(&e.collider->gameObject())) return nullptr;
  return e.transform->parent();
}

void ColliderGroups::Resolve() {
  if (!state_.Take(Pending::Grouping)) return;
  for (auto& counts : candidates_) counts.clear();
  for (const auto& e : state_.colliders) {
    if (const Transform* anchor = AnchorFor(*e)) ++candidates_[e->trigger][anchor];
  }
  for (auto& up : state_.colliders) {
    ColliderEntry& e = *up;
    const Transform* want = AnchorFor(e);
    if (want && candidates_[e.trigger][want] < 2) want = nullptr;
    if (e.group && (e.group->anchor != want || e.group->trigger != e.trigger)) Leave(e);
    if (!e.group && want) Join(e, *want);
  }
}

void ColliderGroups::Join(ColliderEntry& e, const Transform& anchor) {
  assert(!e.group && !e.body && !e.loner);
  bodies_.DestroyOwnObject(e);
  GroupEntry*& g = byAnchor_[e.trigger][&anchor];
  if (!g) {
    groups_.push_back(std::make_unique<GroupEntry>());
    g = groups_.back().get();
    g->anchor = &anchor;
    g->trigger = e.trigger;
  }
  g->members.push_back(&e);
  e.group = g;
  MarkDirty(*g);
}

void ColliderGroups::Release(ColliderEntry& e, bool loner) {
  e.group = nullptr;
  e.checked = false;
  e.childIndex = -1;
  e.loner = e.loner || loner;
  state_.Mark(Pending::Objects);
}

void ColliderGroups::Leave(ColliderEntry& e) {
  assert(e.group);
  GroupEntry& g = *e.group;
  std::erase(g.members, &e);
  Release(e, false);
  MarkDirty(g);
}

// A member is placed by its group's transform; only a change of its own counts. One that moved
// on its own is no longer carried by the group's transform alone.
void ColliderGroups::SyncMember(ColliderEntry& e, bool still) {
  if (!still) {
    e.loner = true;
    Leave(e);
  } else if (!Same(e.collider->shape(), e.dimensions)) {
    MarkDirty(*e.group);
  } else {
    e.checked = true;
    e.checkedChanges = e.collider->changes();
  }
}

void ColliderGroups::MarkDirty(GroupEntry& g) {
  state_.Mark(Pending::Groups);
  Detach(g);
}

// Takes the group out of Bullet and lets go of its members' shapes.
void ColliderGroups::Detach(GroupEntry& g) {
  if (g.inWorld) {
    state_.world.removeRigidBody(g.object.get());
    g.inWorld = false;
  }
  if (g.compound) {
    for (int i = g.compound->getNumChildShapes() - 1; i >= 0; --i) {
      g.compound->removeChildShapeByIndex(i);
    }
  }
}

void ColliderGroups::DetachAll() {
  for (auto& g : groups_) Detach(*g);
  groups_.clear();
  for (auto& map : byAnchor_) map.clear();
}

void ColliderGroups::RebuildMarked() {
  if (!state_.Take(Pending::Groups)) return;
  for (auto& g : groups_) {
    if (!g->inWorld) Rebuild(*g);
  }
  std::erase_if(groups_, [this](const std::unique_ptr<GroupEntry>& g) {
    if (!g->members.empty()) return false;
    byAnchor_[g->trigger].erase(g->anchor);
    return true;
  });
}

void ColliderGroups::Rebuild(GroupEntry& g) {
  Detach(g);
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
  Assemble(g);
}

// Shapes and places relative to the anchor; one whose place is not a number goes its own way,
// where it is warned about.
void ColliderGroups::PlaceMembers(GroupEntry& g) {
  std::sort(g.members.begin(), g.members.end(), BySerial);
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
    ShapeBuilder::Build(*e, true, state_.log());
    TrackLocalPose(*e, state_.step);
    e->localPose = MakeTransform(localP, localQ);
    return false;
  });
}

// Members that would touch each other as objects of their own stay out: inside one object they
// never could, and that touch must not go unreported.
void ColliderGroups::SeparateTouchingMembers(GroupEntry& g) {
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
             ShapesTouch(state_.dispatcher, state_.world.getDispatchInfo(), *e->shape, p.pose,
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

void ColliderGroups::Assemble(GroupEntry& g) {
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
    g.object->setUserIndex(physics::kGroupObject);
  } else {
    g.object->setCollisionShape(g.compound.get());
  }
  g.object->setWorldTransform(g.pose);
  g.object->setInterpolationWorldTransform(g.pose);
  g.collisionGroup = g.members.front()->collisionGroup;
  state_.Add(*g.object, g.trigger, g.collisionGroup);
  g.object->forceActivationState(DISABLE_DEACTIVATION);
  g.inWorld = true;
  g.movedStep = state_.step;
}

void ColliderGroups::Dissolve(GroupEntry& g) {
  for (ColliderEntry* e : g.members) Release(*e, false);
  g.members.clear();
}

void ColliderGroups::SyncGroups() {
  for (auto& up : groups_) {
    GroupEntry& g = *up;
    if (!g.inWorld) continue;
    const Transform& anchor = *g.anchor;
    const glm::mat4& m = anchor.localToWorld();
    if (!SameMatrix(m, g.anchorMatrix)) {
      g.anchorMatrix = m;
      const glm::vec3 p = anchor.position();
      const glm::quat q = anchor.rotation();
      if (!Finite(p) || !Finite(q) || !SameScale(anchor.lossyScale(), g.anchorScale)) {
        MarkDirty(g);  // rebuilt before the step, or let go if it cannot be placed
        continue;
      }
      const btTransform pose = MakeTransform(p, q);
      if (!(pose == g.pose)) {
        g.object->setWorldTransform(pose);
        g.pose = pose;
        g.movedStep = state_.step;
      }
    }
    Park(*g.object, g.movedStep != state_.step);
  }
}

}  // namespace engine
