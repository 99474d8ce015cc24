/*
 * Launches the game and watches UIManager start up from outside: the screens load one after
 * another, the loading bar advances, sound, game and settings are prepared, and the menu is
 * requested and shown. RunUntil calls its predicate before each frame, so several predicates also
 * record what they see on the way. The later tests change the starting conditions, with a saved
 * record, a loading screen already placed, an early back key or a screen template left out, and
 * check that start-up still reaches the menu.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "ScreenTestKit.h"
#include "flow/UIGameplay.h"
#include "flow/UILeave.h"
#include "flow/UILoading.h"
#include "flow/UILose.h"
#include "flow/UIMenu.h"
#include "flow/UISettings.h"
#include "flow/UITransition.h"
#include "flow/UIWin.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/objects/Application.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "presentation/AudioManager.h"

namespace screens_test {
namespace {

using engine::Ref;

// Pairs a template name with a pointer to the UIManager field that receives its instance, so one
// loop can look at all the fields.
struct Screen {
  const char* name;
  Ref<GameObject> UIManager::*slot;
};

// The load order, and the screen fields the instances land in.
const Screen kScreens[] = {
    {"Loading", &UIManager::loadingScreen},
    {"MainMenu", &UIManager::mainMenu},
    {"Gameplay", &UIManager::gameplay},
    {"Tutorial", &UIManager::tutorial},
    {"Shop", &UIManager::shop},
    {"Settings", &UIManager::settings},
    {"Win", &UIManager::win},
    {"Lose", &UIManager::lose},
    {"Leave", &UIManager::leave},
    {"Transition", &UIManager::transition},
    {"Raycast", &UIManager::raycast},
};

class UIManagerStartupTest : public GameSceneTest {};

TEST_F(UIManagerStartupTest, LoadsTheElevenScreensInOrderUnderTheCanvas) {
  Launch();
  std::vector<std::string> order;
  std::vector<bool> activeAfterLoad;
  RunUntil([&] {
    UIManager* ui = UIManager::Instance();
    for (const Screen& s : kScreens) {
      const Ref<GameObject>& field = ui->*s.slot;
      // A screen is noted only the first time its field is filled, so the active flag stored with
      // it is the state it had on arrival, not one set later.
      if (field && std::find(order.begin(), order.end(), s.name) == order.end()) {
        order.push_back(s.name);
        activeAfterLoad.push_back(field->activeSelf());
        EXPECT_EQ(field->name(), s.name);
      }
    }
    return order.size() == std::size(kScreens);
  });
  std::vector<std::string> expected;
  for (const Screen& s : kScreens) expected.push_back(s.name);
  EXPECT_EQ(order, expected) << "one screen per frame at most, in the table's order";
  std::vector<bool> onlyLoadingShown(std::size(kScreens), false);
  // Index 0 is "Loading", the first entry of the table.
  onlyLoadingShown[0] = true;
  EXPECT_EQ(activeAfterLoad, onlyLoadingShown);

  // The loading screen moved above the menu; every later screen came after it.
  RunToMenu();
  UIManager* ui = UIManager::Instance();
  ASSERT_TRUE(ui->canvas);
  EXPECT_NE(ui->canvas->GetComponent<engine::Canvas>(), nullptr);
  std::vector<std::string> children;
  for (size_t i = 0; i < ui->canvas->childCount(); ++i) {
    children.push_back(ui->canvas->GetChild(i)->gameObject().name());
  }
  // Later siblings lie on top, so "Raycast" has to stay last to cover the other screens, and
  // "Loading" has to follow the menu to hide it.
  EXPECT_EQ(children, (std::vector<std::string>{"MainMenu", "Loading", "Gameplay", "Tutorial",
                                                "Shop", "Settings", "Win", "Lose", "Leave",
                                                "Transition", "Raycast"}));
  EXPECT_TRUE(ui->uiLoading && ui->uiMenu && ui->uiGameplay && ui->uiLeave && ui->uiWin &&
              ui->uiLose && ui->uiTransition && ui->uiSettings);
}

TEST_F(UIManagerStartupTest, BarAdvancesInFixedStepsTowardsOneStepAhead) {
  Launch();
  // The fields are filled over several frames, so the component has to be waited for before it can
  // be dereferenced.
  ASSERT_TRUE(RunUntil([] { return static_cast<bool>(UIManager::Instance()->uiLoading); }));
  UILoading& loading = *UIManager::Instance()->uiLoading;
  // Room above 1 so the bar shows where each tween was heading.
  loading.loadingBar->set_maxValue(2);
  std::vector<float> totals;
  float highest = 0;
  RunUntil([&] {
    float total = loading.runningTotal();
    // Frames that show the same total are merged, which leaves one entry for each change.
    if (totals.empty() || std::abs(totals.back() - total) > 1e-4f) totals.push_back(total);
    // The peak is kept because the last step pulls the bar back, so its final value no longer
    // shows how far it went.
    highest = std::max(highest, loading.loadingBar->value());
    return MenuUp();
  });
  // Several steps land in one frame (the component look-ups take no time), so the frames see
  // a subsequence of 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.9, 1.0.
  const std::vector<float> all = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.9f, 1.0f};
  // The index only moves forward. Totals of 0.1, 0.3, 0.9 move it from 0 to 2 to 6 and pass; a
  // total that is not listed, or that goes down, runs it to the end and fails the check.
  size_t next = 0;
  for (float t : totals) {
    while (next < all.size() && std::abs(all[next] - t) > 1e-4f) ++next;
    ASSERT_LT(next, all.size()) << "unexpected total " << t;
  }
  EXPECT_NEAR(totals.front(), 0.1f, 1e-4f);
  EXPECT_NEAR(totals.back(), 1.0f, 1e-4f);
  EXPECT_GE(totals.size(), 6u);
  // After the 0.3 step the bar heads for 1.2 and settles there during the preloads; the last
  // step turns it back to 1.1.
  EXPECT_NEAR(highest, 1.2f, 1e-3f);
  EXPECT_NEAR(loading.loadingBar->value(), 1.1f, 1e-3f);
}

TEST_F(UIManagerStartupTest, AudioThenGameThenSettingsThenOneSecondThenMenuAfterPointFour) {
  Launch();
  UIManager* ui = UIManager::Instance();
  // The audio preload has loaded every clip before the game's preload sets the frame rate.
  ASSERT_TRUE(RunUntil([] { return engine::Application::targetFrameRate() == 60; }));
  AudioManager* audio = AudioManager::Instance();
  ASSERT_FALSE(audio->SFXClip.empty());
  EXPECT_TRUE(audio->SFXClip[static_cast<size_t>(SFX::ACCEPT)]);
  EXPECT_TRUE(audio->BGMClip[0]);

  // 0.95 lies between the last two totals, 0.9 and 1.0, so this stops at the final step.
  ASSERT_TRUE(RunUntil([&] { return ui->uiLoading->runningTotal() > 0.95f; }));
  double lastStep = ctx_->engine().clock().time();
  // The settings panel was initialised just before the last step.
  EXPECT_EQ(ui->uiSettings->SwitchAt(UISettings::kSoundSwitch)->onValueChanged.listenerCount(), 1u);
  engine::Animator* loadingAnim = ui->loadingScreen->GetComponent<engine::Animator>();
  ASSERT_TRUE(RunUntil([&] { return loadingAnim->currentState() == "Close"; }));
  // The state is seen only between frames, so the one-second wait may be read up to one frame off.
  EXPECT_NEAR(ctx_->engine().clock().time() - lastStep, 1.0, kFrame + 1e-6);
  double requested = Now();
  EXPECT_TRUE(ui->raycast->activeSelf()) << "the menu request raises the overlay";
  EXPECT_FALSE(ui->mainMenu->activeSelf());
  ASSERT_FALSE(Audio().empty());
  // The newest audio entry at this moment must be the looping music, so it starts together with
  // the menu request.
  const engine::AudioEntry& music = Audio().back();
  EXPECT_EQ(music.kind, engine::AudioEntryKind::Play);
  EXPECT_EQ(music.clip, "Audio/BGM/BGM");
  EXPECT_TRUE(music.loop);

  ASSERT_TRUE(RunUntil([&] { return ui->mainMenu->activeSelf(); }));
  double applied = Now();
  // The request may not apply early, and at most one frame late. At 60 frames a second, 0.4 s is
  // 24 frames, so it has to show by about the 25th.
  EXPECT_GE(applied - requested, 0.4 - 1e-6);
  EXPECT_LT(applied - requested, 0.4 + kFrame + 1e-6);
  // The menu state hid the loading screen before its own closing routine got there.
  EXPECT_FALSE(ui->loadingScreen->activeSelf());
  EXPECT_FALSE(ui->raycast->activeSelf());
  EXPECT_EQ(ui->currState, UISTATE::MENU);
  // No record was saved in this test, so this is the amount a new player starts with.
  EXPECT_EQ(ui->mainMenu->Find("CoinCounter/Amount")->GetComponent<engine::Text>()->text, "100");
  // Only index 1, the main menu, is visible.
  EXPECT_EQ(Visible(), (std::vector<bool>{false, true, false, false, false, false, false, false,
                                          false, false}));
  // Nothing was pressed, so neither a pulse nor a click may have been recorded.
  EXPECT_EQ(Pulses(), 0);
  EXPECT_EQ(Played("Accept"), 0);
}

TEST_F(UIManagerStartupTest, SavedSoundOffIsAppliedSilentlyAtStartUp) {
  MakeEngine();
  UserData saved;
  saved.sound = false;
  // The preferences belong to the engine, and the scene should find the record when it starts, so
  // saving comes between MakeEngine and BuildScene. Launch would do both at once and leave no room
  // for it.
  SaveRecord(saved);
  BuildScene();
  RunToMenu();
  UISettings& settings = *UIManager::Instance()->uiSettings;
  EXPECT_FALSE(settings.SwitchAt(UISettings::kSoundSwitch)->isOn());
  EXPECT_TRUE(settings.SwitchAt(UISettings::kVibrateSwitch)->isOn());
  EXPECT_TRUE(AudioManager::Instance()->audioSourceSFX->mute());
  EXPECT_FALSE(GameManager::Instance()->Sound());
  EXPECT_EQ(Played("Accept"), 0) << "no click while the panel is hidden";
  EXPECT_EQ(Pulses(), 0);
  // Only the sound was saved as off; the vibration setting must not be pulled along with it.
  EXPECT_TRUE(engine::Haptics::enabled());
}

TEST_F(UIManagerStartupTest, SavedSettingsLikeTheTemplateApplyNothing) {
  LaunchToMenu();
  // Both switches are on in the template and in a new record, so nothing differs and no mute call
  // may reach the audio log, not even one that sets the same value.
  for (const auto& e : Audio()) EXPECT_NE(e.kind, engine::AudioEntryKind::Mute);
  EXPECT_FALSE(AudioManager::Instance()->audioSourceSFX->mute());
  EXPECT_TRUE(engine::Haptics::enabled());
}

TEST_F(UIManagerStartupTest, ReusesALoadingScreenAlreadyInTheScene) {
  MakeEngine();
  GameObject& canvasObject =
      ctx_->scene().CreateObject("Canvas", nullptr, std::make_unique<engine::RectTransform>());
  canvasObject.AddComponent<engine::Canvas>();
  GameObject* placed = engine::Instantiate(*engine::Resources::LoadTemplate("Prefabs/UI/Loading"),
                                           &canvasObject.transform());
  ASSERT_NE(placed, nullptr);
  placed->SetActive(false);
  GameObject& holder = ctx_->Create("UIManager");
  auto* ui = holder.AddComponent<UIManager>();
  // The canvas and the loading screen are assigned before the first frame runs, so the manager's
  // start-up finds them already in place.
  ui->canvas = &canvasObject.transform();
  ui->loadingScreen = placed;
  ctx_->Frames(1);
  EXPECT_TRUE(placed->activeSelf()) << "shown at once";
  RunToMenu();
  // The same object must still be in the field; a fresh copy with the same name would fail here.
  EXPECT_EQ(ui->loadingScreen.get(), placed);
  EXPECT_EQ(ui->uiLoading.get(), placed->GetComponent<UILoading>());
  int loadingScreens = 0;
  for (size_t i = 0; i < canvasObject.childCount(); ++i) {
    if (canvasObject.child(i)->name() == "Loading") ++loadingScreens;
  }
  EXPECT_EQ(loadingScreens, 1);
  EXPECT_EQ(canvasObject.childCount(), 11u) << "ten loaded beside the placed one";
}

TEST_F(UIManagerStartupTest, BackKeyIsIgnoredUntilTheOverlayIsLoaded) {
  Launch();
  // At most one screen arrives per frame and the overlay is the eleventh, so two frames are too
  // few for it to exist.
  ctx_->Frames(2);
  ASSERT_FALSE(UIManager::Instance()->raycast);
  Back();
  ctx_->Frames(5);
  // Neither the press itself nor the frames after it may give feedback, and the check below shows
  // that the press was not kept for later either.
  EXPECT_EQ(Pulses(), 0);
  RunToMenu();
  EXPECT_FALSE(UIManager::Instance()->leave->activeSelf());
}

TEST_F(UIManagerStartupTest, AMissingScreenIsReportedAndTheGameGoesOnWithoutIt) {
  // The screens folder again, without the win screen.
  std::filesystem::path folder = assets_->dir() / "Prefabs/UI";
  // The folder is a symbolic link, and remove deletes the link, not the real templates behind it.
  // A real folder then takes its place, with one link per file.
  std::filesystem::remove(folder);
  std::filesystem::create_directory(folder);
  for (const auto& entry : std::filesystem::directory_iterator(
           std::filesystem::path(POSEWALL_ASSET_DIR) / "Prefabs/UI")) {
    if (entry.path().filename() != "Win.json") {
      std::filesystem::create_symlink(entry.path(), folder / entry.path().filename());
    }
  }
  LaunchToMenu();
  UIManager* ui = UIManager::Instance();
  // Both the screen and its cached component stay empty, so code that uses either has to test it
  // first.
  EXPECT_FALSE(ui->win);
  EXPECT_FALSE(ui->uiWin);
  bool warned = false;
  for (const auto& line : ctx_->log().lines()) {
    if (line.text.find("Prefabs/UI/Win") != std::string::npos) warned = true;
  }
  EXPECT_TRUE(warned);
  // With no win screen to show, a won game goes back to the menu by itself.
  ui->UIState(UISTATE::WIN, 0);
  // Waiting for the curtain to rise and then to fall covers the whole way back; a check of the
  // state right after the request would come too early.
  ASSERT_TRUE(RunUntil([&] { return ui->transition->activeSelf(); }, 1));
  ASSERT_TRUE(RunUntil([&] { return !ui->transition->activeSelf(); }, 5));
  EXPECT_EQ(ui->currState, UISTATE::MENU);
  EXPECT_FALSE(ui->raycast->activeSelf());
}

}  // namespace
}  // namespace screens_test
