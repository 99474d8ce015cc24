#pragma once

#include "platform/objects/Component.h"
#include "platform/ui/PointerEventData.h"

namespace engine {

// A component that takes pointer events from the UI. A press goes to the handlers of the
// nearest object, from the raycast target under it upwards, that has any: pointer-down, a drag
// per pointer move while held, pointer-up on release, and a click when released over the same
// object.
class PointerHandler : public Component {
 public:
  virtual void OnPointerDown(PointerEventData& /*event*/) {}
  virtual void OnDrag(PointerEventData& /*event*/) {}
  virtual void OnPointerUp(PointerEventData& /*event*/) {}
  virtual void OnPointerClick(PointerEventData& /*event*/) {}
};

}  // namespace engine
