#pragma once

#include <vector>

#include "platform/objects/Component.h"
#include "platform/objects/Ref.h"

class PlayerMovement;
class PlayerShadow;
class StageMovement;

// On the root of every stage: the stage's characters, shadows and walls, as the level
// assembly (LevelAssembly::Init) found and wired them once the stage was built.
class LevelController : public engine::Component {
 public:
  static constexpr const char* kTypeName = "LevelController";
  std::vector<engine::Ref<PlayerMovement>> playerMovements;
  std::vector<engine::Ref<PlayerShadow>> playerShadows;
  engine::Ref<StageMovement> stageMovement;
};
