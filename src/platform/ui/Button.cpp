/*
 * Tracks a button's pressed state and raises its click event from pointer callbacks.
 */
#include "platform/ui/Button.h"

#include "platform/assets/FieldCodec.h"

namespace engine {

void Button::OnPointerDown(PointerEventData& /*event*/) {
  pressed_ = interactable;
}

void Button::OnPointerUp(PointerEventData& /*event*/) {
  pressed_ = false;
}

void Button::OnPointerClick(PointerEventData& /*event*/) {
  // Checked again, since the button may have been turned off after the press.
  if (interactable && isActiveAndEnabled()) onClick.Invoke();
}

void Button::Reflect(FieldList<Button>& f) {
  f.Field("interactable", &Button::interactable);
}

}  // namespace engine
