#pragma once

#include <glm/glm.hpp>

#include "platform/objects/GameObject.h"
#include "platform/objects/Ref.h"

namespace engine {

// One pointer event as a UI widget sees it. Positions are screen pixels from the bottom-left.
struct PointerEventData {
  int pointerId = 0;
  glm::vec2 position{0.f};
  // Since the previous event of this press.
  glm::vec2 delta{0.f};
  glm::vec2 pressPosition{0.f};
  // The object that took the press (the one whose handlers receive its events).
  Ref<GameObject> pointerPress;
  // The raycast target under the pointer at this event (down and up only).
  Ref<GameObject> pointerCurrentRaycast;
};

}  // namespace engine
