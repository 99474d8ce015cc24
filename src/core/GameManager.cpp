#include "core/GameManager.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "core/Const.h"
#include "core/LevelController.h"
#include "core/Vexo.h"
#include "platform/Analytics.h"
#include "platform/Application.h"
#include "platform/AssetStore.h"
#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/Objects.h"
#include "platform/Random.h"
#include "platform/Resources.h"
#include "platform/Template.h"
#include "platform/Transform.h"
#include "screens/UIGameplay.h"
#include "screens/UIManager.h"

void GameManager::Reflect(engine::FieldList<GameManager>& f) {
  f.Field("cam", &GameManager::cam)
      .Field("objectParent", &GameManager::objectParent)
      .Field("isCheckForGoodPose", &GameManager::isCheckForGoodPose)
      .Field("height", &GameManager::height);
}

void GameManager::Awake() {
  engine::Analytics::Initialize();
}

void GameManager::Start() {
  ApplyFov(height);
}

float GameManager::CalcVertivalFOV(float hFOVInDeg, float aspectRatio) {
  float hFOVInRads = hFOVInDeg * 0.017453292f;
  float vFOVInRads = 2.f * std::atan(std::tan(hFOVInRads * 0.5f) / aspectRatio);
  return vFOVInRads * 57.29578f;
}

void GameManager::ApplyFov(float horizontalFov) {
  if (engine::Camera* camera = cam.get()) {
    camera->fieldOfView = CalcVertivalFOV(horizontalFov, camera->aspect());
  }
}

engine::Routine GameManager::Preload() {
  engine::Application::set_targetFrameRate(60);
  engine::Input::set_multiTouchEnabled(false);
  engine::Screen::set_sleepTimeout(engine::Screen::kNeverSleep);
  userData = UserData::Load();
  startupLoad_ = true;
  StartCoroutine(LoadLevel(false));
  co_await engine::WaitForFixedUpdate{};
}

engine::Routine GameManager::LoadLevel(bool /*next*/) {
  IsGameplay = false;
  IsVictory = false;
  TempMoney = 0;
  if (LevelController* previous = levelController()) engine::Destroy(&previous->gameObject());
  int stage = PlayableLevel();
  if (stage > Const::TOTAL_LEVEL) stage = engine::Random::Range(1, Const::TOTAL_LEVEL + 1);
  co_await engine::WaitForFixedUpdate{};

  if (engine::GameObject* old = environment.get()) engine::Destroy(old);
  std::string path = Const::STAGE_PATH + std::to_string(stage);
  Vexo::LogWarning(path);
  ApplyFov(stage >= kFirstWideStage ? kWideHorizontalFov : kDefaultHorizontalFov);
  std::string failure;
  environment = SpawnStage(path, failure);
  stageNumber_ = environment ? stage : 0;
  if (!environment) ReportLoadFailure(failure);
  startupLoad_ = false;
  co_await engine::WaitForFixedUpdate{};

  LevelController* level = environment ? environment->GetComponent<LevelController>() : nullptr;
  set_LevelController(level);
  if (level) level->Init();
  co_await engine::WaitForFixedUpdate{};
}

engine::GameObject* GameManager::SpawnStage(const std::string& path, std::string& failure) {
  std::string why;
  std::shared_ptr<const engine::Template> tpl =
      engine::Engine::current().assets().LoadTemplate(path, &why);
  if (!tpl) {
    failure = "stage template " + path + " could not be loaded (" +
              (why.empty() ? "no such file" : why) + "); there is no stage to play";
    return nullptr;
  }
  engine::GameObject* made = engine::Instantiate(*tpl, objectParent.get());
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

void GameManager::ReportLoadFailure(const std::string& failure) {
  if (!startupLoad_) {
    Vexo::LogError(failure);
    return;
  }
  // Without its first stage the game has nothing to offer: the launch ends, saying why.
  if (startupError_.empty()) startupError_ = failure;
  engine::Application::Quit();
}

void GameManager::FinishGame(bool win) {
  if (!IsGameplay) return;
  IsGameplay = false;
  if (IFinishGame.valid()) StopCoroutine(IFinishGame);
  IFinishGame = StartCoroutine(_FinishGame(win));
  UIManager* ui = UIManager::Instance();
  if (UIGameplay* hud = ui ? ui->uiGameplay.get() : nullptr) hud->ToggleBoneImageUI(false);
}

engine::Routine GameManager::_FinishGame(bool win) {
  if (win) IsVictory = true;
  co_await engine::WaitForSeconds{1.0};
  UIManager* ui = UIManager::Instance();
  if (win) {
    if (ui) ui->UIState(UISTATE::WIN, 0);
    AddLatestLevel();
  } else if (ui) {
    ui->UIState(UISTATE::LOSE, 0);
  }
}

int32_t GameManager::PlayableLevel() {
  if (userData.level >= 1) return userData.level;
  Vexo::LogWarning("saved level " + std::to_string(userData.level) +
                   " is below 1; level 1 is played");
  set_Level(1);
  return 1;
}

void GameManager::AddLatestLevel() {
  // At the largest level the count stays put: it never wraps round to a negative level.
  const int32_t level = std::max(userData.level, int32_t{1});
  set_Level(level == std::numeric_limits<int32_t>::max() ? level : level + 1);
}

LevelController* GameManager::levelController() const {
  return levelController_.get();
}
void GameManager::set_LevelController(LevelController* value) {
  levelController_ = value;
}

void GameManager::set_Vibrate(bool value) {
  userData.vibrate = value;
  userData.Save();
}
void GameManager::set_Sound(bool value) {
  userData.sound = value;
  userData.Save();
}
void GameManager::set_BGM(bool value) {
  userData.BGM = value;
  userData.Save();
}
void GameManager::set_Money(int32_t value) {
  userData.money = value;
  userData.Save();
}
void GameManager::set_Level(int32_t value) {
  userData.level = value;
  userData.Save();
}
void GameManager::set_Tutorial(bool value) {
  userData.tutorial = value;
  userData.Save();
}
