#pragma once

#include "platform/objects/FieldList.h"
#include "platform/objects/Ref.h"
#include "platform/ui/PointerHandler.h"

namespace engine {
class RectTransform;
}
class PointMovement;

// A screen handle that drives a drag point through the UI's own pointer events.
class UIPointMovement : public engine::PointerHandler {
 public:
  static constexpr const char* kTypeName = "UIPointMovement";
  engine::Ref<PointMovement> point;
  engine::Ref<engine::RectTransform> rectTransform;

  void OnPointerDown(engine::PointerEventData& event) override;
  void OnDrag(engine::PointerEventData& event) override;
  void OnPointerUp(engine::PointerEventData& event) override;

  static void Reflect(engine::FieldList<UIPointMovement>& f);

 private:
  static void SetEveryoneMoving(bool moving);
};
