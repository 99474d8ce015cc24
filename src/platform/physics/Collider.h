#pragma once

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
  glm::vec3 center{0.f};
  // Reports overlaps (OnTriggerEnter) instead of touching and pushing.
  bool isTrigger = false;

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
  template <class T>
  static void ReflectCollider(FieldList<T>& f) {
    f.Field("center", static_cast<glm::vec3 T::*>(&Collider::center))
        .Field("isTrigger", static_cast<bool T::*>(&Collider::isTrigger));
  }

 private:
  friend class PhysicsWorld;
  PhysicsWorld* world_ = nullptr;
  ColliderEntry* entry_ = nullptr;
};

}  // namespace engine
