#pragma once

#include "platform/objects/Ref.h"
#include "platform/ui/PointerHandler.h"

class PointMovement;

// Makes a handle ring on the HUD grab the drag point it shows, as a press on the point itself
// would: the ring may have been spread away from its point so that it is not hidden.
class HandleGrip : public engine::PointerHandler {
 public:
  static constexpr const char* kTypeName = "HandleGrip";

  void OnPointerDown(engine::PointerEventData& event) override;
  void OnDrag(engine::PointerEventData& event) override;
  void OnPointerUp(engine::PointerEventData& event) override;

 private:
  // The point whose marker this ring is.
  PointMovement* Owner() const;

  engine::Ref<PointMovement> held_;
};
