/*
 * Turns pointer positions into a value held between two bounds. Press and drag both pass through
 * SetFromPointer and set_normalizedValue to set_value, the one place that notifies listeners. A
 * changed bound sends the current value the same way, while Awake clamps silently.
 */
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "platform/assets/FieldCodec.h"
#include "platform/ui/RectTransform.h"

namespace engine {

float Slider::Clamped(float v) const {
  // The bounds are sorted because minValue_ may be above maxValue_, and std::clamp is undefined
  // when its low exceeds its high.
  float low = std::min(minValue_, maxValue_);
  float high = std::max(minValue_, maxValue_);
  if (std::isnan(v)) return low;
  return std::clamp(v, low, high);
}

float Slider::normalizedValue() const {
  float span = maxValue_ - minValue_;
  return span == 0.f ? 0.f : (value_ - minValue_) / span;
}

void Slider::set_value(float v) {
  float clamped = Clamped(v);
  if (clamped == value_) return;
  value_ = clamped;
  onValueChanged.Invoke(value_);
}

void Slider::set_normalizedValue(float t) {
  // Reversed bounds work too: from 10 to 0, t = 0.25 gives 7.5.
  set_value(minValue_ + (maxValue_ - minValue_) * std::clamp(t, 0.f, 1.f));
}

void Slider::set_minValue(float v) {
  minValue_ = v;
  set_value(value_);
}

void Slider::set_maxValue(float v) {
  maxValue_ = v;
  set_value(value_);
}

void Slider::Awake() {
  // Templates write the fields directly.
  value_ = Clamped(value_);
}

void Slider::SetFromPointer(const PointerEventData& event) {
  if (!interactable || !isActiveAndEnabled()) return;
  auto* rt = dynamic_cast<RectTransform*>(&transform());
  if (!rt) return;
  Rect r = rt->screenRect();
  // An empty rect would mean dividing by zero below.
  if (r.width <= 0.f) return;
  set_normalizedValue((event.position.x - r.x) / r.width);
}

void Slider::OnPointerDown(PointerEventData& event) {
  SetFromPointer(event);
}

void Slider::OnDrag(PointerEventData& event) {
  SetFromPointer(event);
}

void Slider::Reflect(FieldList<Slider>& f) {
  f.Field("minValue", &Slider::minValue_)
      .Field("maxValue", &Slider::maxValue_)
      .Field("value", &Slider::value_)
      .Field("interactable", &Slider::interactable);
}

}  // namespace engine
