#pragma once

#include <glm/glm.hpp>

#include "platform/objects/FieldList.h"
#include "platform/physics/Collider.h"

namespace engine {

// A box of `size` (full edge lengths) around the collider's center.
class BoxCollider : public Collider {
 public:
  static constexpr const char* kTypeName = "BoxCollider";

  const glm::vec3& size() const { return size_; }
  void set_size(const glm::vec3& v) { Noted(size_, v); }

  static void Reflect(FieldList<BoxCollider>& f);

  Shape shape() const override;
  const char* typeName() const override { return "BoxCollider"; }

 private:
  glm::vec3 size_{1.f};
};

}  // namespace engine
