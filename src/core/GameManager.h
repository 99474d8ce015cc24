#pragma once

#include <cstdint>
#include <string>

#include "core/SingletonComponent.h"
#include "core/UserData.h"
#include "platform/objects/FieldList.h"
#include "platform/objects/Ref.h"
#include "platform/routines/Routine.h"

namespace engine {
class Camera;
class GameObject;
class Transform;
}  // namespace engine
class LevelController;

// The game's controller: holds the saved record, sets the device up, loads the level to play
// and ends a game as won or lost.
class GameManager : public SingletonComponent<GameManager> {
 public:
  static constexpr const char* kTypeName = "GameManager";
  static constexpr float kDefaultHorizontalFov = 40.f;
  static constexpr float kWideHorizontalFov = 50.f;
  // Stages from this number on are shown with the wider view.
  static constexpr int kFirstWideStage = 11;

  engine::Ref<engine::Camera> cam;
  engine::Ref<engine::GameObject> environment;
  engine::Ref<engine::Transform> objectParent;
  bool isCheckForGoodPose = true;
  float height = kDefaultHorizontalFov;
  engine::RoutineHandle IFinishGame;

  void Awake() override;
  void Start() override;

  static float CalcVertivalFOV(float hFOVInDeg, float aspectRatio);

  engine::Routine Preload();
  // `next` is kept for callers' sake: every load plays the saved level.
  engine::Routine LoadLevel(bool next);
  void FinishGame(bool win);
  void AddLatestLevel();

  bool Vibrate() const { return userData.vibrate; }
  void set_Vibrate(bool value);
  bool Sound() const { return userData.sound; }
  void set_Sound(bool value);
  bool BGM() const { return userData.BGM; }
  void set_BGM(bool value);
  int32_t Money() const { return userData.money; }
  void set_Money(int32_t value);
  int32_t Level() const { return userData.level; }
  void set_Level(int32_t value);
  bool Tutorial() const { return userData.tutorial; }
  void set_Tutorial(bool value);

  LevelController* levelController() const;
  void set_LevelController(LevelController* value);
  int32_t TempMoney = 0;
  bool IsGameplay = false;
  bool IsVictory = false;
  // The stage number in play (0 before the first load or after a failed one), for the dump
  // and tests.
  int stageNumber() const { return stageNumber_; }
  const UserData& record() const { return userData; }

  static void Reflect(engine::FieldList<GameManager>& f);

 private:
  engine::Routine _FinishGame(bool win);
  // The stage instance under objectParent, or null (with the reason logged) when the template
  // is missing, broken or not a stage.
  engine::GameObject* SpawnStage(const std::string& path);
  void ApplyFov(float horizontalFov);

  UserData userData;
  engine::Ref<LevelController> levelController_;
  int stageNumber_ = 0;
};
