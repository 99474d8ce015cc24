#include "platform/physics/ConeTwistJoint.h"

#include "platform/assets/FieldCodec.h"
#include "platform/physics/Rigidbody.h"

namespace engine {

void ConeTwistJoint::Reflect(FieldList<ConeTwistJoint>& f) {
  ReflectJoint(f);
  f.Field("swingSpan1", &ConeTwistJoint::swingSpan1)
      .Field("swingSpan2", &ConeTwistJoint::swingSpan2)
      .Field("twistSpan", &ConeTwistJoint::twistSpan);
}

}  // namespace engine
