#pragma once

#include "platform/objects/Component.h"

class PlayerMovement;

// A volume of a figure's body: a solid wall part touching it knocks that figure down.
class PlayerHitbox : public engine::Component {
 public:
  static constexpr const char* kTypeName = "PlayerHitbox";
  static constexpr const char* kWallTag = "Wall";

  void OnCollisionEnter(const engine::Collision& collision) override;

 private:
  // The character this volume belongs to: the nearest one among its own object and parents.
  PlayerMovement* Owner();

  bool warnedNoOwner_ = false;
};
