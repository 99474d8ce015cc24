/*
 * Holds the player's record and carries a game from its end to the result screen. The record's
 * setters save the whole record at once, so a change is stored without a further call. FinishGame
 * closes the game and starts a coroutine that stores a win, waits a second and then asks the
 * screens for the result.
 */
#include "core/GameManager.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "core/GameScreens.h"
#include "core/GameplayHud.h"
#include "core/LevelController.h"
#include "core/Vexo.h"
#include "platform/assets/FieldCodec.h"
#include "platform/objects/Analytics.h"
#include "platform/objects/Transform.h"
#include "platform/render/Camera.h"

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
  // Despite its name, height holds a horizontal field of view in degrees.
  ApplyFov(height);
}

float GameManager::CalcVertivalFOV(float hFOVInDeg, float aspectRatio) {
  float hFOVInRads = hFOVInDeg * 0.017453292f;
  // Keeps the horizontal view the same on every screen shape. For 40 degrees and an aspect of 0.5,
  // tan(20°) is 0.364, divided by 0.5 it is 0.728, whose arctangent is about 36 degrees, so the
  // vertical view is about 72 degrees.
  float vFOVInRads = 2.f * std::atan(std::tan(hFOVInRads * 0.5f) / aspectRatio);
  return vFOVInRads * 57.29578f;
}

void GameManager::ApplyFov(float horizontalFov) {
  if (engine::Camera* camera = cam.get()) {
    camera->fieldOfView = CalcVertivalFOV(horizontalFov, camera->aspect());
  }
}

void GameManager::FinishGame(bool win) {
  // The first result stands: a later call for the same game, such as a loss just after a win, does
  // nothing.
  if (!IsGameplay) return;
  IsGameplay = false;
  // If a new game ended while the previous result was still waiting, only the newer one may reach
  // the screen.
  if (IFinishGame.valid()) StopCoroutine(IFinishGame);
  IFinishGame = StartCoroutine(_FinishGame(win));
  if (GameplayHud* shown = hud()) shown->ToggleBoneImageUI(false);
}

engine::Routine GameManager::_FinishGame(bool win) {
  if (win) {
    IsVictory = true;
    // Saved at once: a game closed (or a phone's app dropped) during the second before the win
    // screen must not send the player back to the level just won.
    AddLatestLevel();
  }
  co_await engine::WaitForSeconds{1.0};
  // Looked up after the wait, so screens that went away meanwhile are simply skipped.
  if (GameScreens* result = screens()) result->ShowResult(win);
}

GameplayHud* GameManager::hud() const {
  // GameplayHud is not derived from Component, so only a dynamic cast can cross over; it gives
  // null when nothing is set or the component is no such screen.
  return dynamic_cast<GameplayHud*>(hud_.get());
}
void GameManager::set_hud(engine::Component* value) {
  hud_ = value;
}
GameScreens* GameManager::screens() const {
  return dynamic_cast<GameScreens*>(screens_.get());
}
void GameManager::set_screens(engine::Component* value) {
  screens_ = value;
}

int32_t GameManager::PlayableLevel() {
  if (userData.level >= 1) return userData.level;
  Vexo::LogWarning("saved level " + std::to_string(userData.level) +
                   " is below 1; level 1 is played");
  // Saving the correction means the next call finds a valid level and does not warn again.
  set_Level(1);
  return 1;
}

void GameManager::AddLatestLevel() {
  // At the largest level the count stays put: it never wraps round to a negative level.
  const int32_t level = std::max(userData.level, int32_t{1});
  // Level 7 becomes 8, while a record at 0 or -3 counts as 1 and becomes 2.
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
