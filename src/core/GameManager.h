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
class GameplayHud;
class GameScreens;
class LevelController;

// The game's controller: holds the saved record and the state of the game in play, and ends a
// game as won or lost. Starting up and loading levels is GameFlow's, a layer up; the screens
// it finishes on are reached through GameScreens and GameplayHud.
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

  void FinishGame(bool win);
  void AddLatestLevel();
  // The saved level, or 1 (saved, with a warning) when the record holds one below 1.
  int32_t PlayableLevel();
  // Sets the camera's view from a horizontal field of view in degrees.
  void ApplyFov(float horizontalFov);

  // The in-game screen and the screen controller, once the screens are up; null before.
  GameplayHud* hud() const;
  void set_hud(engine::Component* value);
  GameScreens* screens() const;
  void set_screens(engine::Component* value);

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
  // Why the launch cannot go on (the first stage could not be had), or empty. Once set, the
  // application has been asked to quit.
  const std::string& startupError() const { return startupError_; }

  static void Reflect(engine::FieldList<GameManager>& f);

 private:
  // Start-up and level loading write the record, the stage in play and the launch's outcome.
  friend class GameFlow;

  engine::Routine _FinishGame(bool win);

  UserData userData;
  engine::Ref<LevelController> levelController_;
  int stageNumber_ = 0;
  bool startupLoad_ = false;
  std::string startupError_;
  engine::Ref<engine::Component> hud_;
  engine::Ref<engine::Component> screens_;
};
