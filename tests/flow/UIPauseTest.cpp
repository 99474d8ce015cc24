#include <gtest/gtest.h>

#include <string>

#include "ScreenTestKit.h"
#include "flow/UIMenu.h"
#include "flow/UIPause.h"
#include "flow/UISettings.h"
#include "platform/animation/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

namespace screens_test {
namespace {

// Nothing in the game opens the pause panel; these tests open it the way its header asks:
// pause, show, Init once, EnableUI.
class UIPauseTest : public GameSceneTest {
 protected:
  void SetUp() override {
    GameSceneTest::SetUp();
    LaunchToMenu();
    ui().UIState(UISTATE::INGAME, 0);
    Settle();
    auto tpl = engine::Resources::LoadTemplate("Prefabs/UI/Pause");
    ASSERT_TRUE(tpl);
    GameObject* made = engine::Instantiate(*tpl, ui().canvas.get());
    ASSERT_NE(made, nullptr);
    panel_ = made;
    pause_ = made->GetComponent<UIPause>();
    ASSERT_NE(pause_, nullptr);
    engine::Time::set_timeScale(0.f);
    pause_->Init();
    pause_->EnableUI();
  }

  UIManager& ui() { return *UIManager::Instance(); }
  std::string Caption() { return pause_->countdown->text; }

  engine::Ref<GameObject> panel_;
  UIPause* pause_ = nullptr;
};

TEST_F(UIPauseTest, ResumeCountsDownOnRealTimeThenPlayGoesOn) {
  int pulses = Pulses();
  int accepts = Played("Accept");
  Tap(*panel_->Find("Panel/ResumeButton"));
  EXPECT_EQ(Pulses(), pulses + 1);
  EXPECT_EQ(Played("Accept"), accepts + 1);
  EXPECT_EQ(panel_->GetComponent<engine::Animator>()->currentState(), "Close");
  double pressed = Now();

  struct Mark {
    const char* caption;
    double at;
  };
  for (Mark m : {Mark{"3", 0.5}, Mark{"2", 1.5}, Mark{"1", 2.5}}) {
    SCOPED_TRACE(m.caption);
    ASSERT_TRUE(RunUntil([&] { return Caption() == m.caption; }, 2));
    EXPECT_NEAR(Now() - pressed, m.at, 1.5 * kFrame);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.f) << "still paused";
  }
  EXPECT_EQ(Played("Accept"), accepts + 4);
  ASSERT_TRUE(RunUntil([&] { return !panel_->activeSelf(); }, 2));
  EXPECT_NEAR(Now() - pressed, 3.5, 1.5 * kFrame);
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.f);
  EXPECT_EQ(ui().currState, UISTATE::INGAME);
  EXPECT_FALSE(ui().raycast->activeSelf()) << "written directly, without a switch";
}

TEST_F(UIPauseTest, ASecondResumeStartsTheCountdownOver) {
  pause_->Resume();
  ctx_->Run(1.0);
  ASSERT_EQ(Caption(), "3");
  double second = Now();
  pause_->Resume();
  ASSERT_TRUE(RunUntil([&] { return !panel_->activeSelf(); }, 5));
  EXPECT_NEAR(Now() - second, 3.5, 1.5 * kFrame);
}

TEST_F(UIPauseTest, EnableUiStopsACountdownAndResetsTheCaption) {
  pause_->Resume();
  ctx_->Run(0.55);
  ASSERT_EQ(Caption(), "3");
  pause_->EnableUI();
  EXPECT_EQ(Caption(), "");
  EXPECT_EQ(pause_->countdown->transform().localScale(), glm::vec3(1.f));
  EXPECT_FALSE(pause_->countingDown());
  ctx_->Run(4.0);
  EXPECT_TRUE(panel_->activeSelf());
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.f);
}

TEST_F(UIPauseTest, HomeRestoresTimeScaleBeforeTheCurtain) {
  float scaleAtCurtain = -1;
  int declinesAtCurtain = -1;
  Probe<EnableProbe>(*ui().transition).onEnable = [&] {
    scaleAtCurtain = engine::Time::timeScale();
    declinesAtCurtain = Played("Decline");
  };
  int pulses = Pulses();
  pause_->Home();
  EXPECT_FLOAT_EQ(scaleAtCurtain, 1.f);
  EXPECT_EQ(declinesAtCurtain, 1);
  EXPECT_EQ(Pulses(), pulses + 1);
  ASSERT_TRUE(RunUntil([&] { return !ui().transition->activeSelf(); }, 5));
  EXPECT_EQ(ui().currState, UISTATE::MENU);
  EXPECT_TRUE(ui().mainMenu->activeSelf());
}

TEST_F(UIPauseTest, HomeLeavesNoPausePanelOverTheMenu) {
  Tap(*panel_->Find("Panel/HomeButton"));
  ASSERT_TRUE(RunUntil([&] { return !ui().transition->activeSelf(); }, 5));
  ASSERT_EQ(ui().currState, UISTATE::MENU);
  EXPECT_FALSE(panel_->activeSelf()) << "the pause panel still covers the menu";
  // The menu takes its taps again.
  Tap(ui().uiMenu->play->gameObject());
  EXPECT_TRUE(GameManager::Instance()->IsGameplay);
}

TEST_F(UIPauseTest, AGameEndingBehindTheClosingCurtainAfterHomeShowsNoResultOverTheMenu) {
  GameManager& game = *GameManager::Instance();
  game.IsGameplay = true;
  pause_->Home();
  ctx_->Run(0.1);
  // What a wall striking the body, or a wall reaching the check line, does while the curtain
  // closes over the unpaused stage.
  game.FinishGame(false);
  ASSERT_TRUE(RunUntil([&] { return !ui().transition->activeSelf(); }, 5));
  ctx_->Run(1.5);
  EXPECT_EQ(ui().currState, UISTATE::MENU);
  EXPECT_FALSE(ui().lose->activeSelf()) << "the lose screen came up over the menu";
  EXPECT_TRUE(ui().mainMenu->activeSelf());
}

TEST_F(UIPauseTest, HomeInTheSecondAfterAWinKeepsTheWinButShowsNoWinScreenOverTheMenu) {
  WriteBareStage(2);
  GameManager& game = *GameManager::Instance();
  const int level = game.Level();
  // The panel comes back up after its opener has let the game run on.
  engine::Time::set_timeScale(1.f);
  panel_->SetActive(false);
  game.IsGameplay = true;
  game.FinishGame(true);
  ctx_->Run(0.3);
  engine::Time::set_timeScale(0.f);
  panel_->SetActive(true);
  pause_->EnableUI();
  ctx_->Run(1.0);
  pause_->Home();
  ASSERT_TRUE(RunUntil([&] { return !ui().transition->activeSelf(); }, 5));
  ctx_->Run(1.5);
  EXPECT_EQ(ui().currState, UISTATE::MENU);
  EXPECT_FALSE(ui().win->activeSelf()) << "the win screen came up over the menu";
  EXPECT_EQ(game.Level(), level + 1) << "the won level counts";
  EXPECT_EQ(game.stageNumber(), level + 1) << "and the menu offers the next one";
}

TEST_F(UIPauseTest, SwitchesForwardToTheSettingsAndMoveTheirKnobsWhilePaused) {
  UISettings& settings = *ui().uiSettings;
  struct Case {
    size_t index;
    const char* name;
  };
  for (Case c : {Case{UIPause::kSoundSwitch, "sound"}, Case{UIPause::kMusicSwitch, "music"},
                 Case{UIPause::kVibrateSwitch, "vibration"}}) {
    SCOPED_TRACE(c.name);
    int accepts = Played("Accept");
    pause_->SwitchAt(c.index)->set_isOn(false);
    ctx_->Run(0.3);
    const UIPause::ToggleData& data = pause_->toggleData[c.index];
    EXPECT_FLOAT_EQ(data.handle->localPosition().x, -UIPause::kKnobX);
    EXPECT_FLOAT_EQ(data.backgroundOn->color.w, 0.f);
    EXPECT_EQ(Played("Accept"), accepts + (c.index == UIPause::kVibrateSwitch ? 1 : 0));
  }
  EXPECT_FALSE(settings.SwitchAt(UISettings::kSoundSwitch)->isOn());
  EXPECT_FALSE(settings.SwitchAt(UISettings::kVibrateSwitch)->isOn());
  GameManager& game = *GameManager::Instance();
  EXPECT_FALSE(game.Sound());
  EXPECT_FALSE(game.BGM());
  EXPECT_FALSE(game.Vibrate());

  pause_->SwitchAt(UIPause::kSoundSwitch)->set_isOn(true);
  ctx_->Run(0.3);
  EXPECT_FLOAT_EQ(pause_->toggleData[UIPause::kSoundSwitch].handle->localPosition().x,
                  UIPause::kKnobX);
  EXPECT_TRUE(game.Sound());
}

TEST_F(UIPauseTest, InitTakesTheCurrentSettings) {
  ui().uiSettings->SwitchAt(UISettings::kVibrateSwitch)->set_isOn(false);
  GameManager::Instance()->set_BGM(false);
  pause_->Init();
  EXPECT_TRUE(pause_->SwitchAt(UIPause::kSoundSwitch)->isOn());
  EXPECT_FALSE(pause_->SwitchAt(UIPause::kMusicSwitch)->isOn());
  EXPECT_FALSE(pause_->SwitchAt(UIPause::kVibrateSwitch)->isOn());
}

}  // namespace
}  // namespace screens_test
