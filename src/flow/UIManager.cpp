/*
 * Runs the screens from launch to result. Start hands the manager to GameManager and starts
 * Preload, which loads the screen templates one after another, looks up their components and,
 * unless start-up failed, asks for the menu. Later switches go through UIState, which raises the
 * input overlay at once and leaves the rest to ApplyState: that shows and hides screens, records
 * currState and lowers the overlay. HandleBackKey relies on the same overlay and currState. Level
 * reloads go through StartTransition, with ReloadWithoutCurtain standing in when there is no
 * curtain component.
 */
#include "flow/UIManager.h"

#include "core/Chronos.h"
#include "core/Const.h"
#include "core/GameManager.h"
#include "core/Vexo.h"
#include "flow/ButtonFeedback.h"
#include "flow/GameFlow.h"
#include "flow/UIGameplay.h"
#include "flow/UILeave.h"
#include "flow/UILoading.h"
#include "flow/UILose.h"
#include "flow/UIMenu.h"
#include "flow/UISettings.h"
#include "flow/UITransition.h"
#include "flow/UIWin.h"
#include "platform/assets/FieldCodec.h"
#include "platform/input/Input.h"
#include "platform/objects/GameObject.h"
#include "platform/objects/Time.h"
#include "platform/objects/Transform.h"
#include "platform/render/Shader.h"
#include "presentation/AudioManager.h"
#include "presentation/ParticleManager.h"
#include "presentation/PreLoader.h"

namespace {

// A screen that did not load leaves its Ref empty and is skipped, so a state can switch the whole
// set without checking each one.
void Show(const engine::Ref<engine::GameObject>& screen, bool shown) {
  if (engine::GameObject* object = screen.get()) object->SetActive(shown);
}

}  // namespace

void UIManager::Reflect(engine::FieldList<UIManager>& f) {
  // Only these fields come from data; the other screen and component references are filled in by
  // Preload.
  f.Field("canvas", &UIManager::canvas)
      .Field("loadingScreen", &UIManager::loadingScreen)
      .Field("CheatMoney", &UIManager::CheatMoney)
      .Field("canBuy", &UIManager::canBuy);
}

void UIManager::Start() {
  GameManager::Instance()->set_screens(this);
  Init();
}

void UIManager::ShowResult(bool won) {
  UIState(won ? UISTATE::WIN : UISTATE::LOSE, 0);
}

void UIManager::Init() {
  StartCoroutine(Preload());
}

void UIManager::Update() {
  HandleBackKey();
}

// The member pointer `slot` lets one routine fill any screen field. The callback holds a Ref
// because the load may finish after the manager is gone.
engine::Routine UIManager::LoadScreen(const std::string& name, Slot slot, bool active) {
  engine::Ref<UIManager> self(this);
  return PreLoader::Load(
      Const::UI_PATH + name,
      [self, slot](engine::GameObject* screen) {
        if (UIManager* ui = self.get()) ui->*slot = screen;
      },
      canvas.get(), active);
}

void UIManager::AddLoadingBar(float value) {
  if (UILoading* loading = uiLoading.get()) loading->AddLoadingBar(value);
}

engine::Routine UIManager::Preload() {
  // A loading screen already set in the data is used as it is; only without one is the template
  // loaded.
  if (loadingScreen) {
    loadingScreen->SetActive(true);
  } else {
    co_await LoadScreen("Loading", &UIManager::loadingScreen, true);
  }
  uiLoading = PreLoader::Get<UILoading>(loadingScreen.get());
  // The steps through this routine total 1.0: six of 0.1, one of 0.3 and a last 0.1. They need
  // uiLoading, set just above, since AddLoadingBar does nothing without it.
  AddLoadingBar(0.1f);
  co_await LoadScreen("MainMenu", &UIManager::mainMenu, false);

  // Drawn above the menu; every later screen is added after it.
  if (engine::GameObject* screen = loadingScreen.get()) screen->transform().SetAsLastSibling();
  co_await LoadScreen("Gameplay", &UIManager::gameplay, false);
  co_await LoadScreen("Tutorial", &UIManager::tutorial, false);

  AddLoadingBar(0.1f);
  co_await LoadScreen("Shop", &UIManager::shop, false);
  co_await LoadScreen("Settings", &UIManager::settings, false);
  co_await LoadScreen("Win", &UIManager::win, false);
  co_await LoadScreen("Lose", &UIManager::lose, false);

  AddLoadingBar(0.1f);
  co_await LoadScreen("Leave", &UIManager::leave, false);
  co_await LoadScreen("Transition", &UIManager::transition, false);
  co_await LoadScreen("Raycast", &UIManager::raycast, false);

  AddLoadingBar(0.1f);
  // Components are looked up only after the loads above have filled the slots; ApplyState still
  // tests each one before using it.
  uiMenu = PreLoader::Get<UIMenu>(mainMenu.get());
  uiGameplay = PreLoader::Get<UIGameplay>(gameplay.get());
  GameManager::Instance()->set_hud(uiGameplay.get());
  uiLeave = PreLoader::Get<UILeave>(leave.get());
  uiWin = PreLoader::Get<UIWin>(win.get());
  uiLose = PreLoader::Get<UILose>(lose.get());
  AddLoadingBar(0.1f);
  uiSettings = PreLoader::Get<UISettings>(settings.get());
  uiTransition = PreLoader::Get<UITransition>(transition.get());
  AddLoadingBar(0.1f);
  co_await engine::WaitForFixedUpdate{};

  AddLoadingBar(0.3f);
  co_await engine::WaitForFixedUpdate{};

  co_await AudioManager::Instance()->Preload();
  ParticleManager::Preload();
  co_await GameFlow::Preload(*GameManager::Instance());

  // The switch handlers that Init connects call into AudioManager, whose own preload has finished
  // by now.
  if (UISettings* panel = uiSettings.get()) panel->Init();
  AddLoadingBar(0.1f);
  // The loading screen now holds for a second of its own: the scene's shaders are built in it,
  // not in the loading frames before, where each frame's length adds to the wait.
  engine::Shader::WarmupAllShaders();
  co_await engine::WaitForSeconds{1.0};
  // The launch is ending for want of a stage: no menu to offer.
  if (!GameManager::Instance()->startupError().empty()) co_return;

  if (UILoading* loading = uiLoading.get()) loading->FadeAnimation();
  // The overlay goes up now, but the loading screen is hidden only when MENU is applied 0.4
  // seconds later, which leaves the fade that long to be seen.
  UIState(UISTATE::MENU, 0.4f);
  AudioManager::Instance()->PlayBGM(BGM::BGM);
  co_await engine::WaitForSeconds{0.4};
}

// Until the callback runs, currState and the screens stay as they were; only the overlay tells
// that a switch is pending.
void UIManager::UIState(UISTATE state, float duration) {
  RaycastTarget(true);
  engine::Ref<UIManager> self(this);
  Chronos::WaitOnRealtimeSecond(
      [self, state] {
        if (UIManager* ui = self.get()) ui->ApplyState(state);
      },
      duration);
}

void UIManager::ApplyState(UISTATE state) {
  switch (state) {
    case UISTATE::MENU:
      if (UIMenu* menu = uiMenu.get()) menu->EnableUI();
      Show(loadingScreen, false);
      // The leave and settings dialogs open over the menu without hiding it, so it is this state
      // that takes them down again.
      Show(leave, false);
      Show(mainMenu, true);
      Show(gameplay, false);
      Show(shop, false);
      Show(settings, false);
      Show(win, false);
      Show(lose, false);
      break;
    case UISTATE::LEAVE:
      Show(leave, true);
      break;
    case UISTATE::INGAME:
      if (UIGameplay* hud = uiGameplay.get()) hud->EnableUI();
      engine::Time::set_timeScale(1.f);
      Show(win, false);
      Show(lose, false);
      Show(mainMenu, false);
      Show(gameplay, true);
      Show(shop, false);
      break;
    case UISTATE::SETTINGS:
      Show(settings, true);
      break;
    case UISTATE::WIN:
      // Tested before anything changes: the early return skips the currState update and the
      // overlay release below, so LeaveForMissingScreen releases the overlay itself.
      if (!uiWin) {
        LeaveForMissingScreen("win");
        return;
      }
      uiWin->EnableUI();
      engine::Time::set_timeScale(1.f);
      Show(gameplay, false);
      Show(win, true);
      Show(lose, false);
      break;
    case UISTATE::LOSE:
      if (!uiLose) {
        LeaveForMissingScreen("lose");
        return;
      }
      Show(lose, true);
      uiLose->EnableUI();
      engine::Time::set_timeScale(1.f);
      Show(gameplay, false);
      Show(win, false);
      break;
    case UISTATE::SHOP:
      break;
  }
  currState = state;
  RaycastTarget(false);
}

void UIManager::HandleBackKey() {
  if (!engine::Input::backKeyDown()) return;
  // A pending switch (or a coin animation) holds the overlay up: the press is dropped.
  engine::GameObject* overlay = raycast.get();
  // The overlay is the last screen Preload loads, so until it exists back presses are dropped here
  // as well.
  if (!overlay || overlay->activeInHierarchy()) return;
  // The curtain swallows touches while it is shown, and the back key with them: its reload may
  // still land in play, under a dialog opened meanwhile.
  if (transition && transition->activeInHierarchy()) return;
  switch (currState) {
    case UISTATE::MENU:
      // Until start-up shows the menu, currState only reads MENU: a dialog opened over the
      // loading screen could start play that start-up's own menu then hides, walls running.
      if (!mainMenu || !mainMenu->activeInHierarchy()) break;
      ButtonFeedback::Pulse();
      UIState(UISTATE::LEAVE, 0);
      break;
    case UISTATE::LEAVE:
      if (UILeave* dialog = uiLeave.get()) dialog->Cancel();
      break;
    case UISTATE::SETTINGS:
      if (UISettings* panel = uiSettings.get()) panel->Accept();
      break;
    default:
      break;
  }
}

void UIManager::LeaveForMissingScreen(const std::string& which) {
  Vexo::LogError("the " + which + " screen is missing; back to the menu");
  Show(gameplay, false);
  RaycastTarget(false);
  StartTransition(0.f, true);
}

void UIManager::StartTransition(float delay, bool loadStage) {
  // Shown before the routine starts, because the curtain's own component hosts it; the curtain
  // hides itself again after its opening fade.
  Show(transition, true);
  if (UITransition* curtain = uiTransition.get()) {
    curtain->StartCoroutine(curtain->_StartTransition(delay, loadStage));
  } else {
    StartCoroutine(ReloadWithoutCurtain(delay, UISTATE::MENU, false));
  }
}

void UIManager::StartTransition(bool loadStage, float delay) {
  Show(transition, true);
  if (UITransition* curtain = uiTransition.get()) {
    curtain->StartCoroutine(curtain->_StartTransition(loadStage, delay));
  } else {
    StartCoroutine(ReloadWithoutCurtain(delay, UISTATE::INGAME, true));
  }
}

engine::Routine UIManager::ReloadWithoutCurtain(float delay, UISTATE landing, bool startPlay) {
  // With no curtain, the overlay alone blocks input during the wait and the load; it stays up
  // until ApplyState lowers it.
  RaycastTarget(true);
  co_await engine::WaitForSecondsRealtime{delay};
  GameManager* game = GameManager::Instance();
  co_await GameFlow::LoadLevel(*game);
  // No level controller means no stage was loaded: a request for INGAME with startPlay true turns
  // into MENU with play left off.
  if (!game->levelController()) {
    landing = UISTATE::MENU;
    startPlay = false;
  }
  UIState(landing, 0);
  if (startPlay) game->IsGameplay = true;
}

void UIManager::RaycastTarget(bool act) {
  Show(raycast, act);
}

void UIManager::SetActiveTutorial(bool act) {
  if (act) Show(tutorial, true);
}
