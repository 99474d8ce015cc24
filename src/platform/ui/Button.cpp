#include "platform/ui/Button.h"

namespace engine {

void Button::OnPointerDown(PointerEventData& /*event*/) {
  pressed_ = interactable;
}

void Button::OnPointerUp(PointerEventData& /*event*/) {
  pressed_ = false;
}

void Button::OnPointerClick(PointerEventData& /*event*/) {
  if (interactable && isActiveAndEnabled()) onClick.Invoke();
}

}  // namespace engine
