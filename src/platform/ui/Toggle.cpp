#include "platform/ui/Toggle.h"

namespace engine {

void Toggle::set_isOn(bool on) {
  if (on == isOn_) return;
  isOn_ = on;
  onValueChanged.Invoke(on);
}

void Toggle::OnPointerClick(PointerEventData& /*event*/) {
  if (interactable && isActiveAndEnabled()) set_isOn(!isOn_);
}

}  // namespace engine
