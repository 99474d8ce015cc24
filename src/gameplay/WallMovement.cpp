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

void WallMovement::FixedUpdate() {
  if (!isMove || !GameManager::Instance()->IsGameplay) return;
  transform().Translate(glm::vec3(0.f, 0.f, wallSpeed * engine::Time::fixedDeltaTime()));
}

void WallMovement::OnTriggerEnter(engine::Collider& other) {
  if (!other.CompareTag(kCheckTag)) return;
  LevelController* level = GameManager::Instance()->levelController();
  if (StageMovement* stage = level ? level->stageMovement.get() : nullptr) stage->OnWallPoseCheck();
}
