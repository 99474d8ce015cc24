#pragma once

#include "platform/objects/Component.h"
#include "platform/objects/FieldList.h"

namespace engine {

// The sun of the 3D scene: it shines along its object's forward axis. The renderer lights the
// scene by the first active one it finds.
class Light : public Component {
 public:
  static constexpr const char* kTypeName = "Light";

  static void Reflect(FieldList<Light>& /*f*/) {}
};

}  // namespace engine
