#pragma once

#include <glm/glm.hpp>

#include "platform/objects/Component.h"
#include "platform/objects/FieldList.h"
#include "platform/objects/Ref.h"
#include "platform/physics/PhysicsWorld.h"

namespace engine {

class Rigidbody;

// Base of the ragdoll joints. Sits on an object with a Rigidbody and ties it to
// `connectedBody`, or to the world when that is empty. The joint is set up from the poses the
// two bodies have when both are first in the world, so that pose is its rest pose.
class Joint : public Component {
 public:
  Ref<Rigidbody> connectedBody;
  // In this object's local space.
  glm::vec3 anchor{0.f};
  glm::vec3 axis{1.f, 0.f, 0.f};

  ~Joint() override;

  virtual const char* typeName() const = 0;
  // True while the joint holds its bodies together.
  bool active() const;

  void OnEnable() override;
  void OnDisable() override;

 protected:
  template <class T>
  static void ReflectJoint(FieldList<T>& f) {
    f.Field("connectedBody", static_cast<Ref<Rigidbody> T::*>(&Joint::connectedBody))
        .Field("anchor", static_cast<glm::vec3 T::*>(&Joint::anchor))
        .Field("axis", static_cast<glm::vec3 T::*>(&Joint::axis));
  }

 private:
  friend class PhysicsWorld;
  PhysicsWorld* world_ = nullptr;
  JointEntry* entry_ = nullptr;
};

}  // namespace engine
