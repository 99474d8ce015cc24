/*
 * Collects the characters, shadows and wall mover found under a built stage, resets the in-game
 * screen for it, then initialises them in that order. Characters and shadows are paired by their
 * position in the two search results.
 */
#include "flow/LevelAssembly.h"

#include <string>

#include "core/GameManager.h"
#include "core/GameplayHud.h"
#include "core/LevelController.h"
#include "core/Vexo.h"
#include "gameplay/PlayerMovement.h"
#include "gameplay/PlayerShadow.h"
#include "gameplay/StageMovement.h"
#include "platform/objects/GameObject.h"

void LevelAssembly::Init(LevelController& level) {
  auto& playerMovements = level.playerMovements;
  auto& playerShadows = level.playerShadows;
  // Emptied first, so a second Init on the same level does not list its characters twice.
  playerMovements.clear();
  playerShadows.clear();
  for (PlayerMovement* p : level.gameObject().GetComponentsInChildren<PlayerMovement>()) {
    playerMovements.emplace_back(p);
  }
  for (PlayerShadow* s : level.gameObject().GetComponentsInChildren<PlayerShadow>()) {
    playerShadows.emplace_back(s);
  }
  level.stageMovement = level.gameObject().GetComponentInChildren<StageMovement>();

  GameplayHud* hud = GameManager::Instance()->hud();
  if (hud) hud->ClearReady();
  // All markers are switched on before the second player's are hidden; the other way round they
  // would show again.
  if (hud) hud->ToggleBoneImageUI(true);
  if (hud && playerMovements.size() == 1) hud->TurnOffSecondPlayerBoneImage();

  // Unequal counts leave characters and shadows uninitialised, while the walls below are still set
  // up.
  if (playerShadows.size() == playerMovements.size()) {
    for (size_t i = 0; i < playerMovements.size(); ++i) {
      playerMovements[i]->playerID = static_cast<int32_t>(i);
      playerMovements[i]->PlayerInit();
    }
    // A second loop, so every PlayerInit has run and both links are set before a ShadowInit
    // starts.
    for (size_t i = 0; i < playerShadows.size(); ++i) {
      playerShadows[i]->assignedPlayer = playerMovements[i];
      playerMovements[i]->myShadow = playerShadows[i];
      playerShadows[i]->ShadowInit();
    }
  } else {
    Vexo::LogWarning("number of shadow does not match number of characters");
  }
  if (StageMovement* stage = level.stageMovement.get()) {
    stage->StageInit();
  } else {
    Vexo::LogWarning("stage " + level.gameObject().name() +
                     " has no active StageMovement; no wall moves");
  }
}
