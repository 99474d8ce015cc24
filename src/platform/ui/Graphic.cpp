/*
 * Supplies the default hit test: a press lands anywhere inside the screen rectangle.
 */
#include "platform/ui/Graphic.h"

#include "platform/assets/FieldCodec.h"

namespace engine {

bool Graphic::Covers(glm::vec2 screenPoint, const Rect& screenRect) const {
  return screenRect.Contains(screenPoint);
}

}  // namespace engine
