#pragma once

#include <vector>

#include "platform/objects/Component.h"
#include "platform/objects/FieldList.h"
#include "platform/objects/Ref.h"

class PlayerMovement;

// A flat copy of a character's pose hung just in front of the current wall.
class PlayerShadow : public engine::Component {
 public:
  static constexpr const char* kTypeName = "PlayerShadow";
  // Closer to the character than this, the wall is about to arrive and the shadow goes.
  static constexpr float kHideAtZ = 2.f;

  std::vector<engine::Ref<engine::Transform>> bones;
  engine::Ref<PlayerMovement> assignedPlayer;

  void ShadowInit();
  void Update() override;

  static void Reflect(engine::FieldList<PlayerShadow>& f);
};
