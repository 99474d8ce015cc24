#pragma once

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>

#include "platform/objects/BitCast.h"
#include "platform/objects/Transform.h"
#include "platform/physics/Collider.h"

// Conversions and comparisons the physics parts share.
namespace engine::physics {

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

inline btVector3 ToBt(const glm::vec3& v) {
  return {v.x, v.y, v.z};
}
inline btQuaternion ToBt(const glm::quat& q) {
  return {q.x, q.y, q.z, q.w};
}
inline glm::vec3 ToGlm(const btVector3& v) {
  return {static_cast<float>(v.x()), static_cast<float>(v.y()), static_cast<float>(v.z())};
}
inline glm::quat ToGlm(const btQuaternion& q) {
  return glm::quat(static_cast<float>(q.w()), static_cast<float>(q.x()), static_cast<float>(q.y()),
                   static_cast<float>(q.z()));
}

inline bool Finite(const glm::vec3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
inline bool Finite(const glm::quat& q) {
  return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

// Bitwise, so a NaN compares equal to itself and a bad value is reported once, not every step.
inline bool Same(float a, float b) {
  return BitCast<uint32_t>(a) == BitCast<uint32_t>(b);
}
inline bool Same(const glm::vec3& a, const glm::vec3& b) {
  return Same(a.x, b.x) && Same(a.y, b.y) && Same(a.z, b.z);
}
inline bool Same(const glm::quat& a, const glm::quat& b) {
  return Same(a.x, b.x) && Same(a.y, b.y) && Same(a.z, b.z) && Same(a.w, b.w);
}
// World scale read back from a turning transform wobbles in its last bits.
inline bool SameScale(const glm::vec3& a, const glm::vec3& b) {
  if (Same(a, b)) return true;
  const glm::vec3 d = glm::abs(a - b);
  const float tolerance = 1e-5f * std::max({std::abs(a.x), std::abs(a.y), std::abs(a.z), 1e-3f});
  return d.x <= tolerance && d.y <= tolerance && d.z <= tolerance;
}
inline bool Same(const Collider::Shape& a, const Collider::Shape& b) {
  return a.kind == b.kind && Same(a.size, b.size) && Same(a.radius, b.radius) &&
         Same(a.height, b.height) && a.direction == b.direction;
}

// Bit for bit: a 0 that became -0 only costs one needless sync.
inline bool SameMatrix(const glm::mat4& a, const glm::mat4& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;  // NOLINT(bugprone-suspicious-memory-comparison)
}

inline std::string Num(float v) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(v));
  return buffer;
}
inline std::string Vec(const glm::vec3& v) {
  return "(" + Num(v.x) + ", " + Num(v.y) + ", " + Num(v.z) + ")";
}

inline float AtLeastMin(float v) {
  return v >= kMinSize ? v : kMinSize;  // NaN lands on the minimum too
}

inline btTransform MakeTransform(const glm::vec3& position, const glm::quat& rotation) {
  return btTransform(ToBt(rotation), ToBt(position));
}

// Where a collider sits in the world: its center through the object's transform, turned with it.
inline void ColliderPose(const Collider& c, glm::vec3& position, glm::quat& rotation) {
  const Transform& t = c.transform();
  position = c.center() == glm::vec3(0.f) ? t.position() : t.TransformPoint(c.center());
  rotation = t.rotation();
}

// A transform-driven object that has not moved since the last step sleeps as far as Bullet
// knows: an awake kinematic object wakes every body it touches each step, so nothing resting
// on a still floor could ever fall asleep. It wakes as soon as it moves again.
inline void Park(btRigidBody& object, bool parked) {
  const int state = object.getActivationState();
  if (parked && state != ISLAND_SLEEPING) {
    object.forceActivationState(ISLAND_SLEEPING);
    object.setLinearVelocity(btVector3(0, 0, 0));
    object.setAngularVelocity(btVector3(0, 0, 0));
  } else if (!parked && state == ISLAND_SLEEPING) {
    object.forceActivationState(DISABLE_DEACTIVATION);
  }
}

}  // namespace engine::physics
