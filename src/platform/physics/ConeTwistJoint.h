#pragma once

#include "platform/objects/FieldList.h"
#include "platform/physics/Joint.h"

namespace engine {

// A ball joint at `anchor` that twists about `axis` by up to twistSpan degrees either way and
// swings away from it inside a cone of swingSpan1 by swingSpan2 degrees (half-angles about the
// two axes across the twist axis).
class ConeTwistJoint : public Joint {
 public:
  static constexpr const char* kTypeName = "ConeTwistJoint";

  float swingSpan1 = 45.f;
  float swingSpan2 = 45.f;
  float twistSpan = 30.f;

  static void Reflect(FieldList<ConeTwistJoint>& f);

  const char* typeName() const override { return "ConeTwistJoint"; }
};

}  // namespace engine
