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

  // In the physics steps, so that a slow frame cannot carry the wall past the check line
  // between two of them unseen.
  void FixedUpdate() override;
  // Between steps the wall is drawn where its speed has carried it since the last one: the
  // steps come 50 times a second, and a wall that moved only in them would stop on every
  // sixth frame of a 60 Hz screen.
  void Update() override;
  void OnTriggerEnter(engine::Collider& other) override;

  static void Reflect(engine::FieldList<WallMovement>& f);

 private:
  bool Moving() const;

  float drawnAhead_ = 0;  // how far Update carried the wall past its last step's place
};
