#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "ScreenTestKit.h"
#include "flow/UITransition.h"
#include "platform/objects/Time.h"
#include "platform/ui/Image.h"

namespace screens_test {
namespace {

class UITransitionTest : public GameSceneTest {
 protected:
  UIManager& ui() { return *UIManager::Instance(); }
  float Alpha() { return ui().uiTransition->background->color.w; }
  int StageLoads() {
    int count = 0;
    for (const auto& line : ctx_->log().lines()) {
      if (line.text == "Prefabs/Stages/Stage1") ++count;
    }
    return count;
  }
  // Puts the game in play, as the play button does.
  void Play() {
    GameManager::Instance()->IsGameplay = true;
    ui().UIState(UISTATE::INGAME, 0);
    Settle();
  }
};

// What one curtain run did, seen frame by frame.
struct CurtainRun {
  double opaqueAt = -1;  // real seconds from the start until the curtain was opaque
  float maxAlpha = 0;
  double appliedAlpha = -1;  // curtain alpha when the landing screen was shown
  double hiddenAt = -1;      // real seconds from the start until the curtain was hidden
  double landedAt = -1;      // when the landing state was applied
  bool playWhileCovered = false;
  bool playAfterReload = false;
  int reloads = 0;
};

class CurtainRuns : public UITransitionTest {
 protected:
  CurtainRun Watch(UISTATE landing) {
    CurtainRun run;
    int loadsBefore = StageLoads();
    double start = Now();
    bool requested = false;
    GameObject& curtain = *ui().transition;
    EXPECT_TRUE(curtain.activeSelf()) << "shown at once";
    RunUntil([&] {
      double t = Now() - start;
      run.maxAlpha = std::max(run.maxAlpha, Alpha());
      if (run.opaqueAt < 0 && Alpha() >= 1.f) run.opaqueAt = t;
      // The curtain's request raises the overlay; its application lowers it again.
      if (ui().raycast->activeSelf()) requested = true;
      if (requested && run.landedAt < 0 && ui().currState == landing &&
          !ui().raycast->activeSelf()) {
        run.landedAt = t;
        run.appliedAlpha = Alpha();
      }
      bool playing = GameManager::Instance()->IsGameplay;
      if (run.landedAt >= 0 && curtain.activeSelf() && playing) run.playWhileCovered = true;
      if (!curtain.activeSelf()) {
        run.hiddenAt = t;
        run.playAfterReload = playing;
        return true;
      }
      return false;
    });
    run.reloads = StageLoads() - loadsBefore;
    return run;
  }
};

TEST_F(CurtainRuns, ToMenuReloadsBehindTheCurtainWhateverRetrySays) {
  for (bool retry : {true, false}) {
    SCOPED_TRACE(retry ? "retry" : "no retry");
    LaunchToMenu();
    Play();
    ui().StartTransition(0.f, retry);
    CurtainRun run = Watch(UISTATE::MENU);
    EXPECT_NEAR(run.opaqueAt, 0.3, 2 * kFrame);
    EXPECT_EQ(run.reloads, 1);
    EXPECT_FLOAT_EQ(run.appliedAlpha, 1.f) << "the menu is applied while the curtain covers";
    EXPECT_NEAR(run.hiddenAt - run.landedAt, 0.8, 3 * kFrame);
    EXPECT_TRUE(ui().mainMenu->activeSelf());
    EXPECT_FALSE(ui().gameplay->activeSelf());
    EXPECT_FLOAT_EQ(Alpha(), 0.f);
    EXPECT_FALSE(run.playAfterReload) << "as the reload left it";
    EXPECT_FALSE(run.playWhileCovered);
    ctx_.reset();
  }
}

TEST_F(CurtainRuns, ToPlayStartsPlayOnlyOnceTheCurtainHasGone) {
  LaunchToMenu();
  Play();
  ui().UIState(UISTATE::LOSE, 0);
  Settle();
  ui().StartTransition(false, 0.f);
  CurtainRun run = Watch(UISTATE::INGAME);
  EXPECT_EQ(run.reloads, 1);
  EXPECT_FLOAT_EQ(run.appliedAlpha, 1.f);
  EXPECT_FALSE(run.playWhileCovered) << "play waits for the curtain to open";
  EXPECT_TRUE(run.playAfterReload);
  EXPECT_TRUE(ui().gameplay->activeSelf());
  EXPECT_FALSE(ui().lose->activeSelf());
  EXPECT_FALSE(ui().mainMenu->activeSelf()) << "straight back to play";
}

TEST_F(CurtainRuns, KeepsItsPaceAtHalfTimeScale) {
  LaunchToMenu();
  engine::Time::set_timeScale(0.5f);
  ui().StartTransition(0.f, false);
  CurtainRun run = Watch(UISTATE::MENU);
  EXPECT_NEAR(run.opaqueAt, 0.3, 2 * kFrame);
  EXPECT_NEAR(run.hiddenAt - run.landedAt, 0.8, 3 * kFrame);
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.5f);
}

TEST_F(CurtainRuns, StateRoutineSwitchesWithoutAReload) {
  LaunchToMenu();
  ui().transition->SetActive(true);
  ui().uiTransition->StartTransition(UISTATE::SETTINGS);
  CurtainRun run = Watch(UISTATE::SETTINGS);
  EXPECT_EQ(run.reloads, 0);
  // It turns back at the moment it is opaque, so a frame sees it nearly so.
  EXPECT_GT(run.maxAlpha, 0.95f);
  EXPECT_NEAR(run.hiddenAt, 0.6, 3 * kFrame);
  EXPECT_TRUE(ui().settings->activeSelf());
  EXPECT_FLOAT_EQ(Alpha(), 0.f);
}

TEST_F(UITransitionTest, TheCurtainCatchesTouchesWhileShown) {
  LaunchToMenu();
  ui().StartTransition(0.f, false);
  ctx_->Frames(1);
  Tap(ui().mainMenu, "PlayButton");
  EXPECT_EQ(Played("Accept"), 0);
  EXPECT_FALSE(GameManager::Instance()->IsGameplay);
}

}  // namespace
}  // namespace screens_test
