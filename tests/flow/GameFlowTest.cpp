/*
 * Drives GameManager and the GameFlow routines inside a GameplayWorld, advancing it by frames,
 * physics steps or seconds, and checks the camera, stage, saved record, log and screen that
 * result. The usual path is to load a level, start play, finish the game and read the outcome.
 * Loading is spread over physics steps and the result screen follows a finish by a second of game
 * time, so how long the world runs between two checks is part of what is tested.
 */
#include <gtest/gtest.h>

#include <limits>
#include <set>
#include <string>

#include "TempAssets.h"
#include "core/GameManager.h"
#include "core/UserData.h"
#include "gameplay/GameplayWorld.h"
#include "platform/input/Input.h"
#include "platform/objects/Analytics.h"
#include "platform/objects/Application.h"
#include "platform/objects/Time.h"
#include "platform/persistence/Prefs.h"

namespace {

using engine::LogLevel;
using gameplay_testing::GameplayWorld;

// Awaits a routine as one of its own steps, like the screens do, and notes when it ended.
class Caller : public engine::Component {
 public:
  // Stays -1 while the awaited routine is still running, which lets a test check that it has not
  // ended yet.
  int64_t endedAtStep = -1;
  // Takes the routine by value so that it lives in this coroutine's own frame; a reference could
  // dangle once the first suspension returns to the caller.
  engine::Routine Run(engine::Routine inner) {
    co_await std::move(inner);
    endedAtStep = engine::Engine::current().fixedStepsCompleted();
  }
};

// Runs frames until the engine has completed physics step `step`.
void RunToStep(GameplayWorld& w, int64_t step) {
  // The guard caps the wait at 100 frames, so an engine that stops stepping fails the assertion
  // below instead of hanging the test.
  for (int guard = 0; guard < 100 && w.ctx().engine().fixedStepsCompleted() < step; ++guard) {
    w.Frames(1);
  }
  // A fatal assertion in a helper leaves only the helper; the calling test records the failure but
  // carries on.
  ASSERT_GE(w.ctx().engine().fixedStepsCompleted(), step);
}

// Parses the stored JSON rather than asking the manager, so a level changed in memory but never
// saved is noticed.
int SavedLevel() {
  UserData saved;
  std::string error;
  EXPECT_TRUE(UserData::FromJson(engine::Prefs::GetString(UserData::kKey, ""), saved, error));
  return saved.level;
}

struct FovCase {
  float horizontal;
  float aspect;
  float vertical;
};

TEST(GameManagerFov, ConvertsTheHorizontalViewForTheScreenShape) {
  // The expected values follow 2 * atan(tan(h / 2) / aspect): for 40 at 0.5625, tan 20 is 0.364,
  // divided by 0.5625 gives 0.647, whose arctangent is 32.9 degrees, doubled 65.8. At aspect 1 the
  // angle comes back unchanged.
  const FovCase cases[] = {{40, 0.5625f, 65.8f}, {50, 0.5625f, 79.3f}, {40, 1, 40}, {60, 1, 60}};
  for (const FovCase& c : cases) {
    // The tolerance matches expected values that are rounded to one decimal.
    EXPECT_NEAR(GameManager::CalcVertivalFOV(c.horizontal, c.aspect), c.vertical, 0.05f)
        << c.horizontal << " at " << c.aspect;
  }
}

TEST(GameManager, CreationStartsAnalyticsAndTheFirstFrameSetsTheViewFromHeight) {
  GameplayWorld w;
  EXPECT_EQ(engine::Analytics::initializeCount(), 1);
  w.Frames(1);
  EXPECT_NEAR(w.camera->fieldOfView, GameManager::CalcVertivalFOV(40, 0.5625f), 1e-4f);
}

TEST(GameManager, PreloadSetsTheDeviceUpLoadsTheRecordAndStartsTheLevel) {
  GameplayWorld w;
  UserData stored;
  stored.level = 2;
  stored.Save();
  // Switched on first, so that finding it off later shows that Preload turned it off.
  engine::Input::set_multiTouchEnabled(true);
  auto& caller = w.ctx().Add<Caller>("caller");
  int64_t start = w.ctx().engine().fixedStepsCompleted();
  caller.StartCoroutine(caller.Run(GameFlow::Preload(*w.game)));

  // No frame has run since the routine was started, so these settings and the stored level must be
  // in place before Preload first suspends.
  EXPECT_EQ(engine::Application::targetFrameRate(), 60);
  EXPECT_FALSE(engine::Input::multiTouchEnabled());
  EXPECT_EQ(engine::Screen::sleepTimeout(), engine::Screen::kNeverSleep);
  EXPECT_EQ(w.game->Level(), 2);
  RunToStep(w, start + 1);
  EXPECT_EQ(caller.endedAtStep, start + 1);
  // The level loads on its own, beside the start-up: stage 2 is built one step in.
  EXPECT_EQ(w.game->stageNumber(), 2);
  ASSERT_TRUE(w.game->environment);
  RunToStep(w, start + 3);
  EXPECT_NE(w.level(), nullptr);
}

TEST(GameManager, LoadLevelRunsItsStepsOnePhysicsStepApart) {
  GameplayWorld w;
  w.Frames(1);
  // Leftovers from an earlier game are planted here so that the reset can be seen.
  w.game->IsGameplay = true;
  w.game->IsVictory = true;
  w.game->TempMoney = 5;
  auto& caller = w.ctx().Add<Caller>("caller");
  int64_t start = w.ctx().engine().fixedStepsCompleted();
  caller.StartCoroutine(caller.Run(GameFlow::LoadLevel(*w.game)));

  // Checked before any frame runs: the reset belongs to the part of LoadLevel that comes before
  // its first wait.
  EXPECT_FALSE(w.game->IsGameplay);
  EXPECT_FALSE(w.game->IsVictory);
  EXPECT_EQ(w.game->TempMoney, 0);
  EXPECT_FALSE(w.game->environment);
  EXPECT_EQ(w.log().Count(LogLevel::Warning, "Prefabs/Stages/Stage1"), 0);

  RunToStep(w, start + 1);
  ASSERT_TRUE(w.game->environment);
  EXPECT_EQ(w.game->environment->transform().parent(), w.stageParent);
  EXPECT_EQ(w.log().Count(LogLevel::Warning, "Prefabs/Stages/Stage1"), 1);
  // The stage object exists one step before its level controller is published, so code running in
  // between must cope with a null level.
  EXPECT_EQ(w.level(), nullptr);

  RunToStep(w, start + 2);
  ASSERT_NE(w.level(), nullptr);
  EXPECT_EQ(&w.level()->gameObject(), w.game->environment.get());
  ASSERT_NE(w.wall(0), nullptr);
  // The walls already move one step before the routine ends, and well before play is started.
  EXPECT_TRUE(w.wall(0)->isMove);
  EXPECT_EQ(caller.endedAtStep, -1);

  RunToStep(w, start + 3);
  EXPECT_EQ(caller.endedAtStep, start + 3);
  EXPECT_FALSE(w.game->IsGameplay);
}

TEST(GameManager, AReloadReplacesThePreviousStage) {
  GameplayWorld w;
  w.LoadLevel(1);
  // The Ref tests false once its object is destroyed, which is how the check after the second load
  // sees that the old stage is gone.
  engine::Ref<engine::GameObject> first = w.game->environment;
  ASSERT_TRUE(first);
  w.LoadLevel(2);
  EXPECT_FALSE(first);
  ASSERT_EQ(w.stageParent->childCount(), 1u);
  EXPECT_EQ(w.stageParent->GetChild(0)->gameObject().name(), "Stage2");
  EXPECT_EQ(w.game->stageNumber(), 2);
}

struct StageFovCase {
  int level;
  float horizontal;
};

TEST(GameManager, StagesFromElevenOnAreShownWider) {
  // Levels 10 and 11 sit on either side of the change from 40 to 50 degrees.
  const StageFovCase cases[] = {{1, 40}, {10, 40}, {11, 50}, {15, 50}};
  for (const StageFovCase& c : cases) {
    GameplayWorld w;
    w.LoadLevel(c.level);
    EXPECT_EQ(w.game->stageNumber(), c.level);
    EXPECT_NEAR(w.camera->fieldOfView, GameManager::CalcVertivalFOV(c.horizontal, 0.5625f), 1e-4f)
        << "level " << c.level;
  }
}

// Loads level 16 twelve times in one world and returns the stages drawn. The level itself must
// stay 16, since only the stage is random.
std::vector<int> StagesPlayedAt16(uint64_t seed) {
  GameplayWorld w(seed);
  std::vector<int> stages;
  for (int i = 0; i < 12; ++i) {
    w.LoadLevel(16);
    int stage = w.game->stageNumber();
    stages.push_back(stage);
    EXPECT_EQ(w.game->Level(), 16);
    EXPECT_EQ(w.game->environment->name(), "Stage" + std::to_string(stage));
    EXPECT_GE(w.log().Count(LogLevel::Warning, "Prefabs/Stages/Stage" + std::to_string(stage)), 1);
  }
  return stages;
}

TEST(GameManager, AboveTheLastLevelEveryLoadDrawsAStageFromOneToFifteen) {
  std::vector<int> stages = StagesPlayedAt16(11);
  std::set<int> distinct(stages.begin(), stages.end());
  for (int s : stages) {
    EXPECT_GE(s, 1);
    EXPECT_LE(s, 15);
  }
  EXPECT_GT(distinct.size(), 1u);
  // The draw comes from the engine's seeded random numbers.
  EXPECT_EQ(StagesPlayedAt16(11), stages);
}

TEST(GameManager, AWinSetsVictoryAndSavesTheNextLevelAtOnceAndShowsTheWinScreenAfterOneSecond) {
  GameplayWorld w;
  w.LoadLevel(1);
  w.Play();
  // At half speed the one-second delay takes 2 s of running: 1.9 s is 0.95 s of game time, and the
  // further 0.2 s brings it to 1.05 s.
  engine::Time::set_timeScale(0.5f);
  w.game->FinishGame(true);
  EXPECT_TRUE(w.game->IsVictory);
  EXPECT_FALSE(w.game->IsGameplay);
  EXPECT_EQ(w.game->Level(), 2);
  // The save is already there before the delay starts, so quitting during that second does not
  // lose the win.
  EXPECT_EQ(SavedLevel(), 2);
  for (engine::Image* marker : w.markers) EXPECT_FALSE(marker->gameObject().activeSelf());
  // Set by hand to a known screen, so that the later change to WIN can only come from the delayed
  // step.
  w.ui->currState = UISTATE::INGAME;

  w.Run(1.9);  // 0.95 s of game time
  EXPECT_EQ(w.ui->currState, UISTATE::INGAME);
  w.Run(0.2);
  EXPECT_EQ(w.ui->currState, UISTATE::WIN);
  EXPECT_EQ(w.game->Level(), 2);
  EXPECT_EQ(SavedLevel(), 2);
}

struct FinishCase {
  int level;
  bool win;
  int levelAfter;
  UISTATE screen;
};

constexpr int32_t kTop = std::numeric_limits<int32_t>::max();

TEST(GameManager, TheSavedLevelAdvancesOnAWinOnly) {
  // Level 0 is played as level 1, so winning it leads to 2. At the top of the int32 range a win
  // keeps the level where it is instead of overflowing.
  const FinishCase cases[] = {{1, true, 2, UISTATE::WIN},      {1, false, 1, UISTATE::LOSE},
                              {15, true, 16, UISTATE::WIN},    {16, false, 16, UISTATE::LOSE},
                              {0, true, 2, UISTATE::WIN},      {kTop - 1, true, kTop, UISTATE::WIN},
                              {kTop, true, kTop, UISTATE::WIN}};
  for (const FinishCase& c : cases) {
    GameplayWorld w;
    w.LoadLevel(c.level);
    w.Play();
    w.game->FinishGame(c.win);
    w.Run(1.1);
    EXPECT_EQ(w.ui->currState, c.screen) << c.level << (c.win ? " won" : " lost");
    EXPECT_EQ(w.game->Level(), c.levelAfter);
    EXPECT_EQ(SavedLevel(), c.levelAfter);
  }
}

TEST(GameManager, ASavedLevelBelowOneIsPlayedAsLevelOne) {
  for (int32_t saved : {0, -7, std::numeric_limits<int32_t>::min()}) {
    GameplayWorld w;
    w.LoadLevel(saved);
    EXPECT_EQ(w.game->stageNumber(), 1) << saved;
    EXPECT_EQ(w.game->Level(), 1) << saved;
    EXPECT_EQ(SavedLevel(), 1) << saved;
    EXPECT_EQ(w.log().Count(LogLevel::Warning, "is below 1; level 1 is played"), 1) << saved;
    // Started directly, without passing the bad level in again. The first load has already stored
    // 1, so this one finds a valid level and the warning count stays at 1.
    w.game->StartCoroutine(GameFlow::LoadLevel(*w.game));
    w.Frames(6);
    EXPECT_EQ(w.game->stageNumber(), 1) << saved;
    EXPECT_EQ(w.log().Count(LogLevel::Warning, "is below 1; level 1 is played"), 1) << saved;
  }
}

TEST(GameManager, OnlyTheFirstFinishOfAGameCounts) {
  GameplayWorld w;
  w.LoadLevel(1);
  w.game->FinishGame(true);  // no game running yet
  EXPECT_FALSE(w.game->IsVictory);
  w.Play();
  w.game->FinishGame(false);
  // The loss has already ended play, so this win is ignored: the level stays 1 and the LOSE screen
  // still comes.
  w.game->FinishGame(true);
  EXPECT_FALSE(w.game->IsVictory);
  w.Run(1.5);
  EXPECT_EQ(w.ui->currState, UISTATE::LOSE);
  EXPECT_EQ(w.game->Level(), 1);
}

TEST(GameManager, EverySetterSavesTheWholeRecord) {
  GameplayWorld w;
  // Writing back the same amount must still leave a record in the store.
  w.game->set_Money(w.game->Money());
  EXPECT_FALSE(engine::Prefs::GetString(UserData::kKey, "").empty());
  w.game->set_Vibrate(false);
  w.game->set_Sound(false);
  UserData saved;
  std::string error;
  ASSERT_TRUE(UserData::FromJson(engine::Prefs::GetString(UserData::kKey, ""), saved, error));
  // The last write came from the sound setter, so finding vibration off as well shows that it
  // stored both fields.
  EXPECT_FALSE(saved.vibrate);
  EXPECT_FALSE(saved.sound);
}

TEST(GameManager, AMissingStageIsReportedAndLeavesAPlayableEmptyGame) {
  // Declared before the world so that the directory outlives it.
  engine::testing::TempAssets empty;
  GameplayWorld w(7, empty.dir().string());
  w.LoadLevel(1);
  EXPECT_EQ(
      w.log().Count(LogLevel::Error, "stage template Prefabs/Stages/Stage1 could not be loaded"),
      1);
  EXPECT_FALSE(w.game->environment);
  EXPECT_EQ(w.level(), nullptr);
  // Stage number 0 stands for having no stage.
  EXPECT_EQ(w.game->stageNumber(), 0);
  EXPECT_EQ(w.stageParent->childCount(), 0u);

  // Everything that reaches for the stage copes with there being none.
  w.Play();
  w.hud->EnableUI();
  w.hud->Ready();
  w.Frames(5);
  w.game->FinishGame(false);
  w.Run(1.1);
  EXPECT_EQ(w.ui->currState, UISTATE::LOSE);
}

TEST(GameManager, AStageWithoutItsLevelAssemblyIsNotKept) {
  engine::testing::TempAssets assets;
  // The template loads, but its root carries no LevelController, so the load must drop it and
  // leave nothing under the stage parent.
  assets.Write("Prefabs/Stages/Stage1", R"({"name": "Stage1", "children": [{"name": "Wall"}]})");
  GameplayWorld w(7, assets.dir().string());
  w.LoadLevel(1);
  EXPECT_EQ(w.log().Count(LogLevel::Error,
                          "stage template Prefabs/Stages/Stage1 has no "
                          "LevelController on its root; not used"),
            1);
  EXPECT_FALSE(w.game->environment);
  EXPECT_EQ(w.stageParent->childCount(), 0u);
  w.Play();
  w.hud->Ready();
  w.Frames(3);
}

}  // namespace
