#pragma once

#include "platform/objects/FieldList.h"
#include "platform/physics/Joint.h"

namespace engine {

// Turns about `axis` (this object's local space) through `anchor`, optionally between
// limitMin and limitMax degrees from the rest pose.
class HingeJoint : public Joint {
 public:
  static constexpr const char* kTypeName = "HingeJoint";

  bool useLimits = false;
  float limitMin = -90.f;
  float limitMax = 90.f;

  static void Reflect(FieldList<HingeJoint>& f);

  const char* typeName() const override { return "HingeJoint"; }
};

}  // namespace engine
