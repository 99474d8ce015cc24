#pragma once

#include "platform/objects/FieldList.h"
#include "platform/ui/PointerHandler.h"
#include "platform/ui/UiEvent.h"

namespace engine {

// An on/off switch; a click flips it. Listeners hear only real changes.
class Toggle : public PointerHandler {
 public:
  static constexpr const char* kTypeName = "Toggle";

  bool interactable = true;
  UiEvent<bool> onValueChanged;

  bool isOn() const { return isOn_; }
  void set_isOn(bool on);
  void SetIsOnWithoutNotify(bool on) { isOn_ = on; }

  void OnPointerClick(PointerEventData& event) override;

  static void Reflect(FieldList<Toggle>& f);

 private:
  bool isOn_ = true;
};

}  // namespace engine
