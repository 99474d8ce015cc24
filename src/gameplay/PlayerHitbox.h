#pragma once

#include "platform/objects/Component.h"

// The figure's body volume: a solid wall part touching it knocks a character down.
class PlayerHitbox : public engine::Component {
 public:
  static constexpr const char* kWallTag = "Wall";

  void OnCollisionEnter(const engine::Collision& collision) override;
};
