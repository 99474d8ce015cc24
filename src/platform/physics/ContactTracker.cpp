#include "platform/physics/ContactTracker.h"

#include "platform/objects/GameObject.h"
#include "platform/physics/Collision.h"
#include "platform/physics/CountingDispatcher.h"
#include "platform/physics/GroupPairCull.h"
#include "platform/physics/PhysicsMath.h"
#include "platform/physics/PhysicsState.h"
#include "platform/physics/Rigidbody.h"

namespace engine {

using physics::kBodyObject;
using physics::kColliderObject;
using physics::kGroupObject;
using physics::ToGlm;

ContactTracker::ContactTracker(PhysicsState& state) : state_(state) {
  state_.dispatcher.setNearCallback(&ContactTracker::NearCallback);
}

ColliderEntry* ContactTracker::ColliderAt(const void* bulletObject, int childIndex) {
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

glm::vec3 ContactTracker::VelocityAt(const ColliderEntry& e) {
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

// A group is always still against its anchor: any change of layout rebuilds it as a new object.
const void* ContactTracker::HeldStillAgainst(const btCollisionObject& object) {
  if (object.getUserIndex() == kGroupObject) {
    return static_cast<const GroupEntry*>(object.getUserPointer())->anchor;
  }
  if (object.getUserIndex() != kColliderObject) return nullptr;
  const auto* e = static_cast<const ColliderEntry*>(object.getUserPointer());
  return e->heldStill ? e->local.parent : nullptr;
}

// A pair that Bullet has already looked at and whose two sides have stayed put against the same
// transform since would get the same answer again: its contacts are kept as they are.
void ContactTracker::NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                                  const btDispatcherInfo& info) {
  if (pair.m_algorithm) {
    const auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    const auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    const void* anchor = HeldStillAgainst(*a);
    if (anchor && anchor == HeldStillAgainst(*b)) return;
  }
  // Every world's dispatcher is one that counts (PhysicsState).
  if (GroupPairCull::NothingToDo(pair, static_cast<const CountingDispatcher&>(dispatcher))) return;
  btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

void ContactTracker::Collect() {
  GatherNewPoints();
  MakeEvents();
  lastPairs_.swap(pairs_);
}

// Pairs that touched in the last step go on touching while Bullet keeps any point for them;
// only the points of the others are gathered, to be sorted and looked at closely.
void ContactTracker::GatherNewPoints() {
  records_.clear();
  pairs_.Clear();
  btDispatcher& dispatcher = state_.dispatcher;
  const int manifolds = dispatcher.getNumManifolds();
  uint32_t order = 0;
  for (int i = 0; i < manifolds; ++i) {
    const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    const int count = m->getNumContacts();
    if (count == 0) continue;
    if (m->getBody0()->getUserIndex() == kColliderObject &&
        m->getBody1()->getUserIndex() == kColliderObject) {
      // Two plain objects: one pair for every point, so a pair still touching costs one look-up.
      const auto* c0 = static_cast<const ColliderEntry*>(m->getBody0()->getUserPointer());
      const auto* c1 = static_cast<const ColliderEntry*>(m->getBody1()->getUserPointer());
      const uint64_t key = PairSet::Key(c0->serial, c1->serial);
      if (lastPairs_.Contains(key)) {
        pairs_.Insert(key);
        continue;
      }
    }
    uint64_t lastKey = 0;
    bool lastKept = false;
    for (int k = 0; k < count; ++k) {
      const btManifoldPoint& point = m->getContactPoint(k);
      ColliderEntry* c0 = ColliderAt(m->getBody0(), point.m_index0);
      ColliderEntry* c1 = ColliderAt(m->getBody1(), point.m_index1);
      if (!c0 || !c1 || c0 == c1) continue;
      if (c0->body && c0->body == c1->body) continue;  // parts of one body
      if (c0->trigger && c1->trigger) continue;
      const bool flip = c0->serial > c1->serial;
      const uint64_t key = PairSet::Key(c0->serial, c1->serial);
      if (key != lastKey) {
        lastKey = key;
        lastKept = lastPairs_.Contains(key);
        if (lastKept) pairs_.Insert(key);
      }
      if (lastKept) continue;
      const glm::vec3 onA = ToGlm(point.getPositionWorldOnA());
      const glm::vec3 onB = ToGlm(point.getPositionWorldOnB());
      const glm::vec3 towardA = ToGlm(point.m_normalWorldOnB);
      records_.push_back({key, order++, flip ? c1 : c0, flip ? c0 : c1, flip ? onB : onA,
                          flip ? onA : onB, flip ? -towardA : towardA,
                          static_cast<float>(point.getDistance())});
    }
  }
}

// Each pair whose closest point is near enough, and that is not in the set yet, enters.
void ContactTracker::MakeEvents() {
  events_.clear();
  eventContacts_.clear();
  if (!records_.empty()) {
    std::sort(records_.begin(), records_.end(), [](const Record& x, const Record& y) {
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
    if (closest <= physics::kTouchDistance && pairs_.Insert(records_[begin].key)) {
      AddEvents(begin, end);
    }
    begin = end;
  }
}

// One event for each side of the pair, with the pair's points seen from that side.
void ContactTracker::AddEvents(size_t begin, size_t end) {
  const Record& first = records_[begin];
  const ColliderEntry& lo = *first.lo;
  const ColliderEntry& hi = *first.hi;
  const Ref<Rigidbody> loBody = lo.body ? lo.body->ref : Ref<Rigidbody>();
  const Ref<Rigidbody> hiBody = hi.body ? hi.body->ref : Ref<Rigidbody>();
  PendingEvent toLo{lo.trigger || hi.trigger, lo.ref, hi.ref, loBody, hiBody, 0, 0, {}};
  PendingEvent toHi{toLo.trigger, hi.ref, lo.ref, hiBody, loBody, 0, 0, {}};
  if (!toLo.trigger) {
    const glm::vec3 vLo = VelocityAt(lo);
    const glm::vec3 vHi = VelocityAt(hi);
    toLo.relativeVelocity = vHi - vLo;
    toHi.relativeVelocity = vLo - vHi;
    for (PendingEvent* event : {&toLo, &toHi}) {
      const float side = event == &toLo ? 1.f : -1.f;
      event->firstContact = eventContacts_.size();
      event->contactCount = end - begin;
      for (size_t i = begin; i < end; ++i) {
        const Record& r = records_[i];
        eventContacts_.push_back({(r.pointLo + r.pointHi) * 0.5f, side * r.normalToLo, r.distance});
      }
    }
  }
  events_.push_back(toLo);
  events_.push_back(toHi);
}

void ContactTracker::Deliver() {
  // Handlers may create, deactivate or destroy anything; the events hold only handles.
  for (size_t i = 0; i < events_.size(); ++i) Deliver(events_[i]);
  events_.clear();
}

void ContactTracker::Deliver(const PendingEvent& event) {
  Collider* self = event.self.get();
  if (!self || !self->isActiveAndEnabled() || !event.other) return;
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

}  // namespace engine
