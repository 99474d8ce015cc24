/*
 * Wires up a built stage: it collects the characters, shadows and wall movement below this object,
 * resets the in-game screen, links each character to a shadow and starts the stage last.
 */
#include "core/LevelController.h"

#include <string>

#include "core/Vexo.h"
#include "gameplay/PlayerMovement.h"
#include "gameplay/PlayerShadow.h"
#include "gameplay/StageMovement.h"
#include "screens/UIGameplay.h"
#include "screens/UIManager.h"

void LevelController::Init() {
  // Emptied first, so a repeated call does not list a character twice.
  playerMovements.clear();
  playerShadows.clear();
  for (PlayerMovement* p : gameObject().GetComponentsInChildren<PlayerMovement>()) {
    playerMovements.emplace_back(p);
  }
  for (PlayerShadow* s : gameObject().GetComponentsInChildren<PlayerShadow>()) {
    playerShadows.emplace_back(s);
  }
  stageMovement = gameObject().GetComponentInChildren<StageMovement>();

  UIManager* ui = UIManager::Instance();
  // Without a UI the stage is still set up; just the screen calls are skipped.
  UIGameplay* hud = ui ? ui->uiGameplay.get() : nullptr;
  if (hud) hud->ClearReady();
  if (hud) hud->ToggleBoneImageUI(true);
  if (hud && playerMovements.size() == 1) hud->TurnOffSecondPlayerBoneImage();

  // Pairing goes by position, so the counts must match. With two characters and one shadow none of
  // the three is initialised, yet the stage below still starts.
  if (playerShadows.size() == playerMovements.size()) {
    for (size_t i = 0; i < playerMovements.size(); ++i) {
      playerMovements[i]->playerID = static_cast<int32_t>(i);
      playerMovements[i]->PlayerInit();
    }
    // Runs after all characters are initialised, and links both sides before ShadowInit, so a
    // shadow starts with its player ready.
    for (size_t i = 0; i < playerShadows.size(); ++i) {
      playerShadows[i]->assignedPlayer = playerMovements[i];
      playerMovements[i]->myShadow = playerShadows[i];
      playerShadows[i]->ShadowInit();
    }
  } else {
    Vexo::LogWarning("number of shadow does not match number of characters");
  }
  if (StageMovement* stage = stageMovement.get()) {
    stage->StageInit();
  } else {
    Vexo::LogWarning("stage " + gameObject().name() +
                     " has no active StageMovement; no wall moves");
  }
}
