/*
 * Flips a flag on each accepted click and notifies after storing it, so a listener that reads
 * isOn() sees the new value.
 */
#include "platform/ui/Toggle.h"

#include "platform/assets/FieldCodec.h"

namespace engine {

void Toggle::set_isOn(bool on) {
  if (on == isOn_) return;
  isOn_ = on;
  onValueChanged.Invoke(on);
}

void Toggle::OnPointerClick(PointerEventData& /*event*/) {
  if (interactable && isActiveAndEnabled()) set_isOn(!isOn_);
}

void Toggle::Reflect(FieldList<Toggle>& f) {
  f.Field("isOn", &Toggle::isOn_).Field("interactable", &Toggle::interactable);
}

}  // namespace engine
