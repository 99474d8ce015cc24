#include "core/GameManager.h"

#include <cmath>
#include <memory>
#include <string>

#include "core/Const.h"
#include "core/LevelController.h"
#include "core/Vexo.h"
#include "platform/assets/FieldCodec.h"
#include "platform/assets/Objects.h"
#include "platform/assets/Resources.h"
#include "platform/assets/Template.h"
#include "platform/input/Input.h"
#include "platform/objects/Analytics.h"
#include "platform/objects/Application.h"
#include "platform/objects/Random.h"
#include "platform/objects/Transform.h"
#include "platform/render/Camera.h"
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
  StartCoroutine(LoadLevel(false));
  co_await engine::WaitForFixedUpdate{};
}

engine::Routine GameManager::LoadLevel(bool /*next*/) {
  IsGameplay = false;
  IsVictory = false;
  TempMoney = 0;
  if (LevelController* previous = levelController()) engine::Destroy(&previous->gameObject());
  int stage = Level();
  if (stage > Const::TOTAL_LEVEL) stage = engine::Random::Range(1, Const::TOTAL_LEVEL + 1);
  co_await engine::WaitForFixedUpdate{};

  if (engine::GameObject* old = environment.get()) engine::Destroy(old);
  std::string path = Const::STAGE_PATH + std::to_string(stage);
  Vexo::LogWarning(path);
  ApplyFov(stage >= kFirstWideStage ? kWideHorizontalFov : kDefaultHorizontalFov);
  environment = SpawnStage(path);
  stageNumber_ = environment ? stage : 0;
  co_await engine::WaitForFixedUpdate{};

  LevelController* level = environment ? environment->GetComponent<LevelController>() : nullptr;
  set_LevelController(level);
  if (level) level->Init();
  co_await engine::WaitForFixedUpdate{};
}

engine::GameObject* GameManager::SpawnStage(const std::string& path) {
  std::shared_ptr<const engine::Template> tpl = engine::Resources::LoadTemplate(path);
  if (!tpl) {
    Vexo::LogError("stage template " + path + " could not be loaded; there is no stage to play");
    return nullptr;
  }
  engine::GameObject* made = engine::Instantiate(*tpl, objectParent.get());
  if (!made) {
    Vexo::LogError("stage template " + path + " could not be built; there is no stage to play");
    return nullptr;
  }
  // Without its level assembly a stage cannot be wired; leave nothing half-built behind.
  if (!made->GetComponent<LevelController>()) {
    Vexo::LogError("stage template " + path + " has no LevelController on its root; not used");
    engine::DestroyImmediate(made);
    return nullptr;
  }
  return made;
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

void GameManager::AddLatestLevel() {
  set_Level(userData.level + 1);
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
