#pragma once

#include "platform/objects/FieldList.h"
#include "platform/physics/Joint.h"

namespace engine {

// Turns about `axis` (this object's local space) through `anchor`, optionally between
// limitMin and limitMax degrees from the rest pose.
class HingeJoint : public Joint {
 public:
  bool useLimits = false;
  float limitMin = -90.f;
  float limitMax = 90.f;

  static void Reflect(FieldList<HingeJoint>& f) {
    ReflectJoint(f);
    f.Field("useLimits", &HingeJoint::useLimits)
        .Field("limitMin", &HingeJoint::limitMin)
        .Field("limitMax", &HingeJoint::limitMax);
  }

  const char* typeName() const override { return "HingeJoint"; }
};

}  // namespace engine
