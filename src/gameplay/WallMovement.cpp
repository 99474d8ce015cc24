#include "gameplay/WallMovement.h"

#include <glm/glm.hpp>

#include "core/GameManager.h"
#include "core/LevelController.h"
#include "gameplay/StageMovement.h"
#include "platform/assets/FieldCodec.h"
#include "platform/objects/Time.h"
#include "platform/objects/Transform.h"
#include "platform/physics/Collider.h"

void WallMovement::Reflect(engine::FieldList<WallMovement>& f) {
  f.Field("wallSpeed", &WallMovement::wallSpeed).Field("isMove", &WallMovement::isMove);
}

bool WallMovement::Moving() const {
  return isMove && GameManager::Instance()->IsGameplay;
}

void WallMovement::FixedUpdate() {
  if (!Moving()) return;
  // Each step starts from the last step's place, so physics never sees the drawn look-ahead.
  const float step = wallSpeed * engine::Time::fixedDeltaTime();
  transform().Translate(glm::vec3(0.f, 0.f, step - drawnAhead_));
  drawnAhead_ = 0;
}

void WallMovement::Update() {
  if (!Moving()) {
    // A wall that stops stays where it was drawn instead of stepping back.
    drawnAhead_ = 0;
    return;
  }
  const float ahead = wallSpeed * engine::Time::fixedStepLag();
  transform().Translate(glm::vec3(0.f, 0.f, ahead - drawnAhead_));
  drawnAhead_ = ahead;
}

void WallMovement::OnTriggerEnter(engine::Collider& other) {
  if (!other.CompareTag(kCheckTag)) return;
  LevelController* level = GameManager::Instance()->levelController();
  if (StageMovement* stage = level ? level->stageMovement.get() : nullptr) stage->OnWallPoseCheck();
}
