/*
 * Runs a stage's walls in order, with currentWall as the index that ties the steps together.
 * StageInit hangs the shadows on the current wall, collects the walls' movers and sets them going,
 * and OnWallReady speeds up the current one. At the check line OnWallPoseCheck stops the wall,
 * loses the game if pose checking is on and targets are left, passes the shadows on, destroys the
 * wall and advances. The game is won once the index passes the last wall with play still on.
 */
#include "gameplay/StageMovement.h"

#include <string>

#include "core/GameManager.h"
#include "core/GameplayHud.h"
#include "core/LevelController.h"
#include "core/Vexo.h"
#include "gameplay/PlayerMovement.h"
#include "gameplay/PlayerShadow.h"
#include "gameplay/WallHitbox.h"
#include "gameplay/WallMovement.h"
#include "platform/assets/FieldCodec.h"
#include "platform/assets/Objects.h"
#include "platform/objects/GameObject.h"
#include "platform/objects/Transform.h"

namespace {

GameplayHud* Hud() {
  return GameManager::Instance()->hud();
}

}  // namespace

void StageMovement::Reflect(engine::FieldList<StageMovement>& f) {
  f.Field("wallSpeed", &StageMovement::wallSpeed)
      .Field("wallBoostSpeed", &StageMovement::wallBoostSpeed)
      .Field("currentWall", &StageMovement::currentWall)
      .Field("walls", &StageMovement::walls);
}

bool StageMovement::HasWall(int32_t index) const {
  // The sign is tested before the cast, which would turn -1 into a huge index.
  return index >= 0 && static_cast<size_t>(index) < walls.size() && walls[index].get();
}

void StageMovement::PlaceShadows(engine::GameObject& wall, bool activateAfter) {
  LevelController* level = GameManager::Instance()->levelController();
  if (!level) return;
  engine::Transform& wallRoot = wall.transform();
  for (size_t i = 0; i < level->playerShadows.size(); ++i) {
    PlayerShadow* shadow = level->playerShadows[i].get();
    if (!shadow) continue;
    if (!activateAfter) shadow->gameObject().SetActive(true);
    engine::Transform& t = shadow->transform();
    t.SetParent(&wallRoot, true);
    // A shadow without a character of its own (a content error, warned about at assembly)
    // keeps its x.
    PlayerMovement* player =
        i < level->playerMovements.size() ? level->playerMovements[i].get() : nullptr;
    float x = player ? player->transform().position().x : t.position().x;
    // A wall root at z 10 puts the shadow at 9.5. PlayerShadow then gives this z to the bones it
    // copies.
    t.set_position({x, 0.f, wallRoot.position().z - 0.5f});
    // A shadow may have switched itself off near the character, so it is turned on again, here
    // only once it hangs at the new wall's depth.
    if (activateAfter) shadow->gameObject().SetActive(true);
  }
}

void StageMovement::StageInit() {
  if (HasWall(currentWall)) PlaceShadows(*walls[currentWall].get(), false);
  wallMovements.clear();
  wallMovements.reserve(walls.size());
  for (const auto& wall : walls) {
    WallMovement* movement = wall ? wall->GetComponent<WallMovement>() : nullptr;
    if (!movement) {
      Vexo::LogWarning("wall " + std::to_string(wallMovements.size()) +
                       " of the stage has no WallMovement on its root");
    }
    // A missing mover is stored as null, so that wallMovements keeps the same indices as walls.
    wallMovements.emplace_back(movement);
  }
  for (const auto& movement : wallMovements) {
    if (WallMovement* m = movement.get()) {
      // The whole row starts at once, not just the current wall.
      m->isMove = true;
      m->wallSpeed = wallSpeed;
    }
  }
}

void StageMovement::OnWallReady() {
  if (currentWall < 0 || static_cast<size_t>(currentWall) >= wallMovements.size()) return;
  if (WallMovement* m = wallMovements[currentWall].get()) m->wallSpeed = wallBoostSpeed;
}

void StageMovement::OnWallPoseCheck() {
  // Each wall is judged once; a further entry into the check line has no wall left to judge.
  if (currentWall < 0 || static_cast<size_t>(currentWall) >= walls.size()) {
    Vexo::LogWarning("wall check entered with every wall already judged (" +
                     std::to_string(currentWall) + " of " + std::to_string(walls.size()) +
                     "); ignored");
    return;
  }
  GameManager* game = GameManager::Instance();
  if (static_cast<size_t>(currentWall) < wallMovements.size()) {
    if (WallMovement* m = wallMovements[currentWall].get()) m->isMove = false;
  }

  engine::GameObject* wall = walls[currentWall].get();
  if (game->isCheckForGoodPose && wall) {
    std::vector<WallHitbox*> left = wall->GetComponentsInChildren<WallHitbox>();
    // A target touched in this very step is already on its way out.
    std::erase_if(left, [](WallHitbox* h) { return h->gameObject().destroyQueued(); });
    if (!left.empty()) {
      for (WallHitbox* hitbox : left) {
        if (GameplayHud* hud = Hud()) hud->SpawnHit(hitbox->transform().position());
      }
      game->FinishGame(false);
    }
  }

  // The shadows are children of the judged wall, so they have to move to the next one before it is
  // destroyed. After the last wall there is nowhere to move them.
  if (HasWall(currentWall + 1)) PlaceShadows(*walls[currentWall + 1].get(), true);
  if (wall) engine::Destroy(wall);
  // Advances after a failed pose too, so another contact cannot judge the same wall again.
  ++currentWall;
  if (GameplayHud* hud = Hud()) hud->EnableUI();

  // Play is tested again because a failed last wall has already gone through FinishGame(false)
  // above.
  if (static_cast<size_t>(currentWall) == walls.size() && game->IsGameplay) {
    game->FinishGame(true);
    if (LevelController* level = game->levelController()) {
      for (size_t i = 0; i < level->playerMovements.size(); ++i) {
        // The first character alone is passed true.
        if (PlayerMovement* player = level->playerMovements[i].get()) player->OnGameFinish(i == 0);
      }
    }
  }
}
