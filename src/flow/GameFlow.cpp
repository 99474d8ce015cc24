#include "flow/GameFlow.h"

#include <memory>
#include <string>

#include "core/Const.h"
#include "core/GameManager.h"
#include "core/LevelController.h"
#include "core/Vexo.h"
#include "flow/LevelAssembly.h"
#include "platform/assets/AssetStore.h"
#include "platform/assets/Objects.h"
#include "platform/assets/Template.h"
#include "platform/input/Input.h"
#include "platform/objects/Application.h"
#include "platform/objects/Engine.h"
#include "platform/objects/GameObject.h"
#include "platform/objects/Random.h"
#include "platform/objects/Transform.h"
#include "platform/persistence/Prefs.h"

engine::Routine GameFlow::Preload(GameManager& game) {
  engine::Application::set_targetFrameRate(60);
  engine::Input::set_multiTouchEnabled(false);
  engine::Screen::set_sleepTimeout(engine::Screen::kNeverSleep);
  // In the browser the saved record's folder is filled from the browser's storage while the
  // game starts; on the desktop it is there from the start and this takes no frame.
  while (!engine::Prefs::EnsureOpen()) co_await engine::WaitForFixedUpdate{};
  game.userData = UserData::Load();
  game.startupLoad_ = true;
  game.StartCoroutine(LoadLevel(game));
  co_await engine::WaitForFixedUpdate{};
}

engine::Routine GameFlow::LoadLevel(GameManager& game) {
  // A game left in the second between its end and its result (Home from the pause panel) is
  // over: its result screen must not come up over what follows (a win was saved as it came).
  game.StopCoroutine(game.IFinishGame);
  game.IFinishGame = {};
  game.IsGameplay = false;
  game.IsVictory = false;
  game.TempMoney = 0;
  if (LevelController* previous = game.levelController()) {
    engine::Destroy(&previous->gameObject());
  }
  int stage = game.PlayableLevel();
  if (stage > Const::TOTAL_LEVEL) stage = engine::Random::Range(1, Const::TOTAL_LEVEL + 1);
  co_await engine::WaitForFixedUpdate{};

  if (engine::GameObject* old = game.environment.get()) engine::Destroy(old);
  std::string path = Const::STAGE_PATH + std::to_string(stage);
  Vexo::LogWarning(path);
  game.ApplyFov(stage >= GameManager::kFirstWideStage ? GameManager::kWideHorizontalFov
                                                      : GameManager::kDefaultHorizontalFov);
  std::string failure;
  game.environment = SpawnStage(game, path, failure);
  game.stageNumber_ = game.environment ? stage : 0;
  if (!game.environment) ReportLoadFailure(game, failure);
  game.startupLoad_ = false;
  co_await engine::WaitForFixedUpdate{};

  engine::GameObject* stageRoot = game.environment.get();
  LevelController* level = stageRoot ? stageRoot->GetComponent<LevelController>() : nullptr;
  game.set_LevelController(level);
  if (level) LevelAssembly::Init(*level);
  co_await engine::WaitForFixedUpdate{};
}

engine::GameObject* GameFlow::SpawnStage(GameManager& game, const std::string& path,
                                         std::string& failure) {
  std::string why;
  std::shared_ptr<const engine::Template> tpl =
      engine::Engine::current().Get<engine::AssetStore>().LoadTemplate(path, &why);
  if (!tpl) {
    failure = "stage template " + path + " could not be loaded (" +
              (why.empty() ? "no such file" : why) + "); there is no stage to play";
    return nullptr;
  }
  engine::GameObject* made = engine::Instantiate(*tpl, game.objectParent.get());
  if (!made) {
    failure = "stage template " + path + " could not be built; there is no stage to play";
    return nullptr;
  }
  // Without its level assembly a stage cannot be wired; leave nothing half-built behind.
  if (!made->GetComponent<LevelController>()) {
    failure = "stage template " + path + " has no LevelController on its root; not used";
    engine::DestroyImmediate(made);
    return nullptr;
  }
  return made;
}

void GameFlow::ReportLoadFailure(GameManager& game, const std::string& failure) {
  if (!game.startupLoad_) {
    Vexo::LogError(failure);
    return;
  }
  // Without its first stage the game has nothing to offer: the launch ends, saying why.
  if (game.startupError_.empty()) game.startupError_ = failure;
  engine::Application::Quit();
}
