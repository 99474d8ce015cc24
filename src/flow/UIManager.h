#pragma once

#include <cstdint>
#include <string>

#include "core/GameScreens.h"
#include "core/SingletonComponent.h"
#include "flow/UISTATE.h"
#include "platform/objects/FieldList.h"
#include "platform/objects/Ref.h"
#include "platform/routines/Routine.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine
class UIGameplay;
class UILeave;
class UILoading;
class UILose;
class UIMenu;
class UISettings;
class UITransition;
class UIWin;

// Owns every screen: runs the start-up sequence, switches screen states behind the
// input-blocking overlay, maps the back key and starts the transition curtain.
class UIManager : public SingletonComponent<UIManager>, public GameScreens {
 public:
  static constexpr const char* kTypeName = "UIManager";

  engine::Ref<engine::Transform> canvas;
  engine::Ref<engine::GameObject> loadingScreen;
  engine::Ref<engine::GameObject> mainMenu;
  engine::Ref<engine::GameObject> gameplay;
  engine::Ref<engine::GameObject> leave;
  engine::Ref<engine::GameObject> win;
  engine::Ref<engine::GameObject> lose;
  engine::Ref<engine::GameObject> shop;
  engine::Ref<engine::GameObject> settings;
  engine::Ref<engine::GameObject> raycast;
  engine::Ref<engine::GameObject> transition;
  engine::Ref<engine::GameObject> tutorial;
  int32_t CheatMoney = 0;
  engine::Ref<UILoading> uiLoading;
  engine::Ref<UIMenu> uiMenu;
  engine::Ref<UIGameplay> uiGameplay;
  engine::Ref<UILeave> uiLeave;
  engine::Ref<UIWin> uiWin;
  engine::Ref<UILose> uiLose;
  engine::Ref<UITransition> uiTransition;
  engine::Ref<UISettings> uiSettings;
  UISTATE currState = UISTATE::MENU;
  bool canBuy = false;

  void Start() override;
  void Update() override;

  // The win or the lose screen, once a game has ended.
  void ShowResult(bool won) override;

  // Raises the overlay now and applies `state` `duration` seconds of real time later (never
  // inside this call, even for 0).
  void UIState(UISTATE state, float duration);
  // Curtain, level reload, then the menu.
  void StartTransition(float delay, bool loadStage);
  // Curtain, level reload, then straight back into play.
  void StartTransition(bool loadStage, float delay);
  void RaycastTarget(bool act);
  void SetActiveTutorial(bool act);
  void UpdateShopPrice() {}
  void Init();
  engine::Routine Preload();

  static void Reflect(engine::FieldList<UIManager>& f);

 private:
  using Slot = engine::Ref<engine::GameObject> UIManager::*;

  void ApplyState(UISTATE state);
  void HandleBackKey();
  // A result screen that failed to load: say so and go back to the menu instead.
  void LeaveForMissingScreen(const std::string& which);
  // The curtain's reload, for when the curtain itself failed to load.
  engine::Routine ReloadWithoutCurtain(float delay, UISTATE landing, bool startPlay);
  // Loads the screen template `name` under the canvas into `slot`, shown or hidden.
  engine::Routine LoadScreen(const std::string& name, Slot slot, bool active);
  void AddLoadingBar(float value);
};
