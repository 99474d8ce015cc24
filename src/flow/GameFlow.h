#pragma once

#include <string>

#include "platform/routines/Routine.h"

namespace engine {
class GameObject;
}  // namespace engine
class GameManager;

// How the game controller starts up and loads the level to play. The routines run on the
// controller (started or awaited by the screen controller and the curtain).
class GameFlow {
 public:
  // Frame rate, touch and screen settings, the saved record, then the first level load (not
  // waited for); ends one physics step later.
  static engine::Routine Preload(GameManager& game);
  // Destroys the stage in play and builds the one of the saved level, one physics step apart.
  static engine::Routine LoadLevel(GameManager& game);

 private:
  // The stage instance under the controller's stage parent, or null (with `failure` saying
  // why) when the template is missing, broken or not a stage.
  static engine::GameObject* SpawnStage(GameManager& game, const std::string& path,
                                        std::string& failure);
  // Logs a stage that could not be had; at launch it ends the run instead (startupError).
  static void ReportLoadFailure(GameManager& game, const std::string& failure);
};
