#pragma once

#include "platform/objects/FieldList.h"
#include "platform/ui/PointerHandler.h"
#include "platform/ui/UiEvent.h"

namespace engine {

// A value between minValue and maxValue, always kept inside them. Pressing or dragging along
// the slider's rect sets it from the pointer's position, left = minValue, right = maxValue.
// Listeners hear only real changes.
class Slider : public PointerHandler {
 public:
  static constexpr const char* kTypeName = "Slider";

  bool interactable = true;
  UiEvent<float> onValueChanged;

  float minValue() const { return minValue_; }
  float maxValue() const { return maxValue_; }
  float value() const { return value_; }
  // 0 at minValue, 1 at maxValue.
  float normalizedValue() const;
  void set_minValue(float v);
  void set_maxValue(float v);
  void set_value(float v);
  void set_normalizedValue(float t);
  void SetValueWithoutNotify(float v) { value_ = Clamped(v); }

  void Awake() override;
  void OnPointerDown(PointerEventData& event) override;
  void OnDrag(PointerEventData& event) override;

  static void Reflect(FieldList<Slider>& f);

 private:
  float Clamped(float v) const;
  void SetFromPointer(const PointerEventData& event);

  float minValue_ = 0;
  float maxValue_ = 1;
  float value_ = 0;
};

}  // namespace engine
