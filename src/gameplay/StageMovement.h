#pragma once

#include <cstdint>
#include <vector>

#include "platform/objects/Component.h"
#include "platform/objects/FieldList.h"
#include "platform/objects/Ref.h"

class WallMovement;

// The stage's row of walls: starts them, hurries the current one on request and judges each
// wall's pose when it reaches the check line.
class StageMovement : public engine::Component {
 public:
  static constexpr const char* kTypeName = "StageMovement";
  float wallSpeed = 0;
  float wallBoostSpeed = 0;
  int32_t currentWall = 0;
  std::vector<engine::Ref<engine::GameObject>> walls;
  std::vector<engine::Ref<WallMovement>> wallMovements;

  void StageInit();
  void OnWallReady();
  void OnWallPoseCheck();

  static void Reflect(engine::FieldList<StageMovement>& f);

 private:
  // Hangs every shadow just in front of `wall`, under its own character.
  void PlaceShadows(engine::GameObject& wall, bool activateAfter);
  bool HasWall(int32_t index) const;
};
