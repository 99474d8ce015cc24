#pragma once

#include <cstdint>
#include <glm/glm.hpp>

#include "platform/objects/Component.h"
#include "platform/objects/FieldList.h"
#include "platform/physics/PhysicsWorld.h"

namespace engine {

class Rigidbody;

// Base of the collision shapes. A collider sits at `center` in its object's local space and
// is scaled by the object's world scale. It moves with the nearest enabled Rigidbody on its own
// object or above it; without one (or as a trigger) it follows its transform every step. The
// body is looked up when a collider or a body is enabled or disabled, so moving the object under
// another body takes effect once it is re-enabled.
class Collider : public Component {
 public:
  const glm::vec3& center() const { return center_; }
  void set_center(const glm::vec3& v) { Noted(center_, v); }
  // Reports overlaps (OnTriggerEnter) instead of touching and pushing.
  bool isTrigger() const { return isTrigger_; }
  void set_isTrigger(bool v) { Noted(isTrigger_, v); }
  // Counts the writes of the center, the trigger switch and the shape's dimensions: while it
  // stands still, so do they.
  uint32_t changes() const { return changes_; }

  enum class ShapeKind { Box, Sphere, Capsule };
  // The declared dimensions, before scaling.
  struct Shape {
    ShapeKind kind = ShapeKind::Box;
    glm::vec3 size{1.f};
    float radius = 0.5f;
    float height = 2.f;
    int direction = 1;
  };

  ~Collider() override;

  virtual Shape shape() const = 0;
  // The component's type name, for messages.
  virtual const char* typeName() const = 0;

  // The nearest enabled Rigidbody on an active object at or above this one, or null.
  Rigidbody* attachedRigidbody() const;

  void OnEnable() override;
  void OnDisable() override;

 protected:
  void NoteChange() { ++changes_; }
  // A setter's write: the field takes the value and the write is counted.
  template <class V>
  void Noted(V& field, const V& value) {
    field = value;
    NoteChange();
  }

  template <class T>
  static void ReflectCollider(FieldList<T>& f) {
    const auto noted = static_cast<void (T::*)()>(&Collider::NoteChange);
    f.Field("center", static_cast<glm::vec3 T::*>(&Collider::center_), noted)
        .Field("isTrigger", static_cast<bool T::*>(&Collider::isTrigger_), noted);
  }

 private:
  friend class PhysicsWorld;
  glm::vec3 center_{0.f};
  bool isTrigger_ = false;
  uint32_t changes_ = 0;
  PhysicsWorld* world_ = nullptr;
  ColliderEntry* entry_ = nullptr;
};

}  // namespace engine
