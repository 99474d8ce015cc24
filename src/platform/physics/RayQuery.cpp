#include "platform/physics/RayQuery.h"

#include "platform/physics/ContactTracker.h"
#include "platform/physics/PhysicsMath.h"
#include "platform/physics/PhysicsState.h"

namespace engine {

using physics::ToBt;
using physics::ToGlm;

namespace {

// Ray queries that can leave out triggers and remember which child of a compound was hit.
struct RayCallback : btCollisionWorld::RayResultCallback {
  explicit RayCallback(bool withTriggers) : includeTriggers(withTriggers) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (!object) return false;
    const int kind = object->getUserIndex();
    if (kind != physics::kColliderObject && kind != physics::kBodyObject &&
        kind != physics::kGroupObject) {
      return false;
    }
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

// Clips the ray to the space anything occupies: Bullet's ray test works in fractions of the
// ray, which lose precision over the default million metres. False when it misses that space.
bool ClipRay(const btBroadphaseInterface& broadphase, const glm::vec3& origin, const glm::vec3& dir,
             float& enter, float& leave) {
  btVector3 low, high;
  broadphase.getBroadphaseAabb(low, high);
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
  return true;
}

}  // namespace

bool RayQuery::Cast(PhysicsState& state, const glm::vec3& origin, const glm::vec3& dir,
                    float maxDistance, bool includeTriggers, RaycastHit& hit) {
  state.world.updateAabbs();
  float enter = 0.f;
  float leave = std::isfinite(maxDistance) ? maxDistance : 1e30f;
  if (!ClipRay(state.broadphase, origin, dir, enter, leave)) return false;
  const btVector3 from = ToBt(origin + dir * enter);
  const btVector3 to = ToBt(origin + dir * leave);
  RayCallback callback(includeTriggers);
  state.world.rayTest(from, to, callback);
  if (!callback.hasHit()) return false;
  ColliderEntry* e = ContactTracker::ColliderAt(callback.m_collisionObject, callback.childIndex);
  if (!e) return false;
  hit.collider = e->collider;
  hit.distance = enter + static_cast<float>(callback.m_closestHitFraction) * (leave - enter);
  hit.point = origin + dir * hit.distance;
  const glm::vec3 normal = ToGlm(callback.normal);
  hit.normal = glm::length(normal) > 0 ? glm::normalize(normal) : -dir;
  return true;
}

}  // namespace engine
