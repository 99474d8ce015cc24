#pragma once

#include <cstdint>
#include <vector>

#include "platform/objects/Component.h"
#include "platform/objects/FieldList.h"
#include "platform/objects/Ref.h"

namespace engine {
class Animator;
class FabrikSolver;
}  // namespace engine
class PlayerShadow;
class PointMovement;

// A posable figure: wires its drag points to the HUD, keeps the ragdoll's bones in step with
// the pose, falls as a ragdoll when a wall knocks it down and celebrates a won level.
class PlayerMovement : public engine::Component {
 public:
  static constexpr const char* kTypeName = "PlayerMovement";
  // Points 4 to 7 (elbows and knees) are never offered to the player.
  static constexpr int kFirstHiddenPoint = 4;
  static constexpr int kLastHiddenPoint = 7;
  static constexpr int kSlotsPerPlayer = 10;
  static constexpr int kAltSpriteSlot = 9;
  static constexpr float kBlendSeconds = 0.2f;
  static constexpr float kCelebrationDelay = 0.3f;

  std::vector<engine::Ref<PointMovement>> movingPoints;
  bool isDead = false;
  bool isMoving = false;
  bool isMovingAll = false;
  engine::Ref<engine::Animator> anim;
  std::vector<engine::Ref<engine::FabrikSolver>> chainSolver;
  std::vector<engine::Ref<engine::Transform>> target;
  std::vector<engine::Ref<engine::Transform>> current;
  std::vector<engine::Ref<engine::Transform>> animTransform;
  engine::Ref<engine::GameObject> ragdoll;
  engine::Ref<engine::GameObject> player;
  engine::Ref<engine::GameObject> sweatParticle;
  engine::Ref<PlayerShadow> myShadow;
  int32_t playerID = 0;

  void PlayerInit();
  void Update() override;
  void OnHitWall();
  void OnGameOver();
  void OnGameFinish(bool act);

  static void Reflect(engine::FieldList<PlayerMovement>& f);
};
