#pragma once

#include "platform/objects/Component.h"
#include "platform/objects/FieldList.h"

// On the root of each wall: slides it forward while play runs and reports its arrival at the
// check line.
class WallMovement : public engine::Component {
 public:
  static constexpr const char* kTypeName = "WallMovement";
  static constexpr const char* kCheckTag = "WallCheck";

  float wallSpeed = 0;
  bool isMove = false;

  void Update() override;
  void OnTriggerEnter(engine::Collider& other) override;

  static void Reflect(engine::FieldList<WallMovement>& f);
};
