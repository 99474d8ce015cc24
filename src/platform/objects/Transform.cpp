#include "platform/objects/Transform.h"

#include <cmath>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/euler_angles.hpp>

#include "platform/objects/GameObject.h"
#include "platform/objects/Scene.h"

namespace engine {

glm::quat QuaternionFromEuler(const glm::vec3& degrees) {
  glm::vec3 r = glm::radians(degrees);
  // Roll about Z first, then pitch about X, then yaw about Y.
  return glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
         glm::angleAxis(r.z, glm::vec3(0, 0, 1));
}

namespace {
float Wrap360(float degrees) {
  float d = std::fmod(degrees, 360.f);
  if (d < 0) d += 360.f;
  // Values a hair under 360 come from rounding and mean 0.
  if (d > 359.9999f) d = 0;
  return d;
}
}  // namespace

glm::vec3 EulerFromQuaternion(const glm::quat& q) {
  glm::mat4 m = glm::mat4_cast(glm::normalize(q));
  float yaw = 0, pitch = 0, roll = 0;
  glm::extractEulerAngleYXZ(m, yaw, pitch, roll);
  glm::vec3 deg = glm::degrees(glm::vec3(pitch, yaw, roll));
  return {Wrap360(deg.x), Wrap360(deg.y), Wrap360(deg.z)};
}

// A value written again bit for bit leaves every matrix below as it was: nothing is marked.
template <class V>
void Transform::Write(V& field, const V& value) {
  ++localWrites_;
  // Bit for bit on purpose (floats without padding): a 0 that became -0 is written.
  // NOLINTNEXTLINE(bugprone-suspicious-memory-comparison)
  if (std::memcmp(&field, &value, sizeof(V)) == 0) return;
  field = value;
  MarkDirty();
}

void Transform::set_localPosition(const glm::vec3& p) {
  Write(localPosition_, p);
}

void Transform::set_localRotation(const glm::quat& q) {
  Write(localRotation_, glm::normalize(q));
}

void Transform::set_localScale(const glm::vec3& s) {
  Write(localScale_, s);
}

glm::vec3 Transform::localEulerAngles() const {
  return EulerFromQuaternion(localRotation_);
}
void Transform::set_localEulerAngles(const glm::vec3& degrees) {
  set_localRotation(QuaternionFromEuler(degrees));
}
glm::vec3 Transform::eulerAngles() const {
  return EulerFromQuaternion(rotation());
}
void Transform::set_eulerAngles(const glm::vec3& degrees) {
  set_rotation(QuaternionFromEuler(degrees));
}

Transform* Transform::parent() const {
  GameObject* p = gameObject().parent();
  return p ? &p->transform() : nullptr;
}

const glm::mat4& Transform::parentMatrix() const {
  static const glm::mat4 kIdentity(1.f);
  Transform* p = parent();
  return p ? p->localToWorld() : kIdentity;
}

glm::quat Transform::parentRotation() const {
  Transform* p = parent();
  return p ? p->rotation() : glm::quat(1, 0, 0, 0);
}

const glm::mat4& Transform::localToWorld() const {
  if (dirty_) {
    glm::mat4 local = glm::translate(glm::mat4(1.f), localPosition_) *
                      glm::mat4_cast(localRotation_) * glm::scale(glm::mat4(1.f), localScale_);
    world_ = parentMatrix() * local;
    worldRotation_ = glm::normalize(parentRotation() * localRotation_);
    const Transform* p = parent();
    rigid_ = (!p || p->rigid_) && localScale_ == glm::vec3(1.f);
    dirty_ = false;
    inverseDirty_ = true;
    for (; p && !p->cleanBelow_; p = p->parent()) p->cleanBelow_ = true;
  }
  return world_;
}

const glm::mat4& Transform::worldToLocal() const {
  localToWorld();
  if (inverseDirty_) {
    inverse_ = glm::inverse(world_);
    inverseDirty_ = false;
  }
  return inverse_;
}

const glm::quat& Transform::rotation() const {
  localToWorld();
  return worldRotation_;
}

void Transform::set_position(const glm::vec3& world) {
  Transform* p = parent();
  set_localPosition(p ? p->InverseTransformPoint(world) : world);
}

void Transform::set_rotation(const glm::quat& world) {
  set_localRotation(glm::inverse(parentRotation()) * world);
}

glm::vec3 Transform::lossyScale() const {
  const glm::mat4& m = localToWorld();
  return {glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2]))};
}

void Transform::Translate(const glm::vec3& delta, Space space) {
  glm::vec3 worldDelta = space == Space::Self ? rotation() * delta : delta;
  set_position(position() + worldDelta);
}

void Transform::Rotate(const glm::vec3& axis, float degrees, Space space) {
  glm::quat turn = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
  if (space == Space::Self) {
    set_localRotation(localRotation_ * turn);
  } else {
    set_rotation(turn * rotation());
  }
}

glm::vec3 Transform::TransformPoint(const glm::vec3& local) const {
  return glm::vec3(localToWorld() * glm::vec4(local, 1.f));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& world) const {
  const glm::mat4& m = localToWorld();
  if (rigid_) return glm::inverse(worldRotation_) * (world - glm::vec3(m[3]));
  return glm::vec3(worldToLocal() * glm::vec4(world, 1.f));
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  glm::vec3 pos = position();
  glm::quat rot = rotation();
  glm::vec3 scale = lossyScale();
  gameObject().scene().Reparent(gameObject(), newParent ? &newParent->gameObject() : nullptr);
  if (worldPositionStays) {
    set_position(pos);
    set_rotation(rot);
    glm::vec3 parentScale = newParent ? newParent->lossyScale() : glm::vec3(1.f);
    auto safe = [](float s) { return std::abs(s) < 1e-12f ? 1.f : s; };
    set_localScale(scale /
                   glm::vec3(safe(parentScale.x), safe(parentScale.y), safe(parentScale.z)));
  } else {
    MarkDirty();
  }
}

void Transform::SetSiblingIndex(size_t index) {
  gameObject().scene().MoveAmongSiblings(gameObject(), index);
}
void Transform::SetAsLastSibling() {
  SetSiblingIndex(static_cast<size_t>(-1));
}
size_t Transform::GetSiblingIndex() const {
  return gameObject().siblingIndex();
}

size_t Transform::childCount() const {
  return gameObject().childCount();
}

Transform* Transform::GetChild(size_t index) const {
  GameObject* c = gameObject().child(index);
  return c ? &c->transform() : nullptr;
}

void Transform::MarkDirty() const {
  // A clean transform never has a stale descendant, so a dirty one ends the walk; and below one
  // whose descendants were all left stale (a wall's blocks, which nothing reads while it moves)
  // there is nothing to mark.
  if (dirty_) return;
  dirty_ = true;
  if (!cleanBelow_) return;
  cleanBelow_ = false;
  const GameObject& go = gameObject();
  for (size_t i = 0; i < go.childCount(); ++i) go.child(i)->transform().MarkDirty();
}

}  // namespace engine
