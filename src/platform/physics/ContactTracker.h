#pragma once

#include <cstddef>
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "platform/objects/Ref.h"
#include "platform/physics/PairSet.h"

struct btBroadphasePair;
class btCollisionDispatcher;
class btCollisionObject;
struct btDispatcherInfo;

namespace engine {

class Collider;
class Component;
class Rigidbody;
struct ColliderEntry;
struct PhysicsState;

// Turns Bullet's contact manifolds into enter events. After each step it collects the collider
// pairs touching now; a pair that is in this step's set and not in the last one enters, and
// both of its colliders hear of it. Events are collected first and delivered afterwards through
// handles, so handlers may create, deactivate or destroy anything.
class ContactTracker {
 public:
  explicit ContactTracker(PhysicsState& state);

  void Collect();
  void Deliver();
  // The collider a Bullet object (and the child of its compound) stands for.
  static ColliderEntry* ColliderAt(const void* bulletObject, int childIndex);

 private:
  // One contact point of a pair that did not touch in the last step.
  struct Record {
    uint64_t key;
    uint32_t order;
    ColliderEntry* lo;  // the lower serial
    ColliderEntry* hi;
    glm::vec3 pointLo;
    glm::vec3 pointHi;
    glm::vec3 normalToLo;
    float distance;
  };
  struct PendingContact {
    glm::vec3 point;
    glm::vec3 normal;
    float separation;
  };
  struct PendingEvent {
    bool trigger = false;
    Ref<Collider> self;
    Ref<Collider> other;
    Ref<Rigidbody> selfBody;
    Ref<Rigidbody> otherBody;
    size_t firstContact = 0;
    size_t contactCount = 0;
    glm::vec3 relativeVelocity{0.f};
  };

  void GatherNewPoints();
  void MakeEvents();
  void AddEvents(size_t begin, size_t end);
  void Deliver(const PendingEvent& event);
  static glm::vec3 VelocityAt(const ColliderEntry& e);
  static const void* HeldStillAgainst(const btCollisionObject& object);
  static void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                           const btDispatcherInfo& info);

  PhysicsState& state_;
  // The collider pairs touching in the last step and in the one being read.
  PairSet lastPairs_;
  PairSet pairs_;
  std::vector<Record> records_;
  std::vector<PendingEvent> events_;
  std::vector<PendingContact> eventContacts_;
  std::vector<Ref<Component>> receivers_;
};

}  // namespace engine
