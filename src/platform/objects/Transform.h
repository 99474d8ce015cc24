#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/objects/Component.h"

namespace engine {

enum class Space { Self, World };

// Position, rotation and scale relative to the parent object. World values are cached and
// recomputed lazily; a change marks the whole subtree stale.
class Transform : public Component {
 public:
  static constexpr const char* kTypeName = "Transform";

  const glm::vec3& localPosition() const { return localPosition_; }
  const glm::quat& localRotation() const { return localRotation_; }
  const glm::vec3& localScale() const { return localScale_; }
  void set_localPosition(const glm::vec3& p);
  void set_localRotation(const glm::quat& q);
  void set_localScale(const glm::vec3& s);
  // Counts the writes of the local position, rotation and scale: while it stands still, so do
  // they.
  uint32_t localWrites() const { return localWrites_; }

  // Euler angles in degrees, applied Z then X then Y; read back in [0, 360).
  glm::vec3 localEulerAngles() const;
  void set_localEulerAngles(const glm::vec3& degrees);
  glm::vec3 eulerAngles() const;
  void set_eulerAngles(const glm::vec3& degrees);

  glm::vec3 position() const { return glm::vec3(localToWorld()[3]); }
  void set_position(const glm::vec3& world);
  const glm::quat& rotation() const;
  void set_rotation(const glm::quat& world);
  glm::vec3 lossyScale() const;

  glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }
  glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }
  glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }

  void Translate(const glm::vec3& delta, Space space = Space::Self);
  void Rotate(const glm::vec3& axis, float degrees, Space space = Space::Self);

  const glm::mat4& localToWorld() const;
  const glm::mat4& worldToLocal() const;
  glm::vec3 TransformPoint(const glm::vec3& local) const;
  glm::vec3 InverseTransformPoint(const glm::vec3& world) const;
  glm::vec3 TransformDirection(const glm::vec3& local) const { return rotation() * local; }

  Transform* parent() const;
  // Re-parents the object; with worldPositionStays the world pose is kept.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  size_t childCount() const;
  // Moves the object among its siblings; the last one draws on top.
  void SetSiblingIndex(size_t index);
  void SetAsLastSibling();
  size_t GetSiblingIndex() const;
  Transform* GetChild(size_t index) const;

  // Called by the hierarchy when this transform's parent chain changed.
  void MarkDirty() const;

 private:
  template <class V>
  void Write(V& field, const V& value);
  const glm::mat4& parentMatrix() const;
  glm::quat parentRotation() const;

  glm::vec3 localPosition_{0.f};
  glm::quat localRotation_{1.f, 0.f, 0.f, 0.f};
  glm::vec3 localScale_{1.f};
  uint32_t localWrites_ = 0;
  mutable glm::mat4 world_{1.f};
  mutable glm::quat worldRotation_{1.f, 0.f, 0.f, 0.f};
  mutable glm::mat4 inverse_{1.f};
  mutable bool dirty_ = true;
  mutable bool inverseDirty_ = true;
  // Whether a descendant may have a clean world matrix; false once they were all marked stale.
  mutable bool cleanBelow_ = true;
  // No scale anywhere up the chain: the world matrix is a plain rotation and translation.
  mutable bool rigid_ = true;
};

glm::quat QuaternionFromEuler(const glm::vec3& degrees);
glm::vec3 EulerFromQuaternion(const glm::quat& q);

}  // namespace engine
