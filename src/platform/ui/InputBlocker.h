#pragma once

#include "platform/ui/Graphic.h"

namespace engine {

// A layer over the whole screen that swallows every press while active, whatever its rect. It
// is usually invisible (alpha 0) and raised while screens change.
class InputBlocker : public Graphic {
 public:
  static constexpr const char* kTypeName = "InputBlocker";

  InputBlocker() { color = glm::vec4(0.f); }

  bool Covers(glm::vec2 /*screenPoint*/, const Rect& /*screenRect*/) const override { return true; }

  static void Reflect(FieldList<InputBlocker>& f);
};

}  // namespace engine
