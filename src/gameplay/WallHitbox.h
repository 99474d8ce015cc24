#pragma once

#include "platform/objects/Component.h"

// One target volume of a wall's opening: gone once the character's body has touched it.
class WallHitbox : public engine::Component {
 public:
  static constexpr const char* kTypeName = "WallHitbox";
  static constexpr const char* kPlayerTag = "Player";

  void OnTriggerEnter(engine::Collider& other) override;
};
