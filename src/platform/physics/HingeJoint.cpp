#include "platform/physics/HingeJoint.h"

#include "platform/assets/FieldCodec.h"
#include "platform/physics/Rigidbody.h"

namespace engine {

void HingeJoint::Reflect(FieldList<HingeJoint>& f) {
  ReflectJoint(f);
  f.Field("useLimits", &HingeJoint::useLimits)
      .Field("limitMin", &HingeJoint::limitMin)
      .Field("limitMax", &HingeJoint::limitMax);
}

}  // namespace engine
