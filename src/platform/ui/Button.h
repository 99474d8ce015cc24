#pragma once

#include "platform/objects/FieldList.h"
#include "platform/ui/PointerHandler.h"
#include "platform/ui/UiEvent.h"

namespace engine {

// Clicks when a press is released over it, while interactable.
class Button : public PointerHandler {
 public:
  static constexpr const char* kTypeName = "Button";

  bool interactable = true;
  UiEvent<> onClick;

  // Held down by a pointer right now.
  bool pressed() const { return pressed_; }

  void OnPointerDown(PointerEventData& event) override;
  void OnPointerUp(PointerEventData& event) override;
  void OnPointerClick(PointerEventData& event) override;
  void OnDisable() override { pressed_ = false; }

  static void Reflect(FieldList<Button>& f);

 private:
  bool pressed_ = false;
};

}  // namespace engine
