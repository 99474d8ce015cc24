/*
 * Plays the whole game headless inside the test process and checks the outcome on the live
 * objects. Each test builds a Game on a data folder of its own, steps it with RunUntil until the
 * interface or the game manager reaches a wanted state, and then asserts. Time limits are in game
 * time, read from the engine's clock. The restart tests end one Game and start a second on the
 * same folder, so whatever carries over must have gone through that folder; the replay test uses
 * two folders and shares only the recorded input.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "HeadlessOptions.h"
#include "app/Dump.h"
#include "app/GameApp.h"
#include "core/GameManager.h"
#include "core/LevelController.h"
#include "flow/UIManager.h"
#include "gameplay/PlayerMovement.h"
#include "platform/assets/Objects.h"
#include "platform/objects/Engine.h"
#include "platform/objects/Transform.h"

namespace {

namespace fs = std::filesystem;

// A whole game, headless, in this process: the same driver the binary runs.
class Game {
 public:
  // A constructor cannot use ASSERT, which returns from the function, so a failed Init is reported
  // without stopping and kept in ok_. Tests must assert ok() before they step the game.
  explicit Game(const fs::path& dataDir, bool autoplay = true, std::string input = "",
                std::string record = "") {
    Options options = HeadlessOptions(dataDir);
    options.autoplay = autoplay;
    options.inputFile = std::move(input);
    options.recordFile = std::move(record);
    app_ = std::make_unique<GameApp>(options);
    std::string error;
    ok_ = app_->Init(error);
    EXPECT_TRUE(ok_) << error;
  }

  bool ok() const { return ok_; }
  GameApp& app() { return *app_; }
  engine::Engine& engine() { return app_->engine(); }
  // The lookup takes no engine, and the tests here end one Game before they start the next.
  GameManager* game() { return engine::FindObjectOfType<GameManager>(); }
  UIManager* ui() { return engine::FindObjectOfType<UIManager>(); }
  double time() { return engine().clock().realtimeSinceStartup(); }

  // One frame as the binary runs it.
  void Frame() { app_->Tick(); }
  // Frames until `done` holds or `seconds` of game time have passed; false on time-out.
  template <class Done>
  bool RunUntil(Done done, double seconds) {
    // The limit counts from this call, not from the start of the game.
    double end = time() + seconds;
    while (time() < end) {
      if (done()) return true;
      Frame();
    }
    // Asks once more, so a condition met by the very last frame still counts.
    return done();
  }

 private:
  std::unique_ptr<GameApp> app_;
  bool ok_ = false;
};

class AutoplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::path(::testing::TempDir()) /
           ("autoplay_" +
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // Clears what an interrupted run may have left: an old save would change the starting level.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_F(AutoplayTest, WinsEveryStageOnceInOrderThenPlaysRandomStagesAboveFifteen) {
  Game g(dir_ / "data");
  ASSERT_TRUE(g.ok());
  std::vector<int> won;
  std::vector<int> savedAfterWin;
  UISTATE last = UISTATE::MENU;
  bool finished = g.RunUntil(
      [&] {
        UISTATE now = g.ui()->currState;
        // The win screen stays up over many frames, so only the change into WIN counts as a win.
        if (now == UISTATE::WIN && last != UISTATE::WIN) won.push_back(g.game()->stageNumber());
        // The level is raised and saved as the win screen comes up.
        if (now == UISTATE::WIN && savedAfterWin.size() < won.size()) {
          // Being one entry behind `won` lets this run once for each win.
          savedAfterWin.push_back(g.game()->Level());
        }
        last = now;
        // Eighteen wins are the fifteen stages in order and three more beyond them.
        return won.size() >= 18;
      },
      2400);
  ASSERT_TRUE(finished) << "reached level " << g.game()->Level();
  ASSERT_GE(won.size(), 18u);
  for (int stage = 1; stage <= 15; ++stage) EXPECT_EQ(won[static_cast<size_t>(stage - 1)], stage);
  for (size_t i = 15; i < won.size(); ++i) {
    EXPECT_GE(won[i], 1);
    EXPECT_LE(won[i], 15);
  }
  for (size_t i = 0; i < savedAfterWin.size(); ++i) {
    // The level starts at 1, so the first win (i = 0) leaves 2 and the eighteenth (i = 17) leaves
    // 19.
    EXPECT_EQ(savedAfterWin[i], static_cast<int>(i) + 2) << "after win " << i + 1;
  }
  EXPECT_EQ(g.app().autoplayer()->losses(), 0);
}

TEST_F(AutoplayTest, AWallStrikeShowsTheRagdollAndRetryReturnsToTheSameStage) {
  Game g(dir_ / "data");
  ASSERT_TRUE(g.ok());
  // The raised hand goes up where the wall is solid.
  g.app().autoplayer()->set_handAim({-0.6f, 0.2f, 0.f});
  // Set inside the condition below and read after it, while the stage that was lost is still up.
  PlayerMovement* hero = nullptr;
  ASSERT_TRUE(g.RunUntil(
      [&] {
        LevelController* level = g.game()->levelController();
        // In the first frames there may be no level yet, or one without figures.
        hero = level && !level->playerMovements.empty() ? level->playerMovements[0].get() : nullptr;
        return hero && hero->isDead;
      },
      120));
  EXPECT_TRUE(hero->ragdoll->activeSelf());
  EXPECT_FALSE(hero->player->activeSelf());
  ASSERT_TRUE(g.RunUntil([&] { return g.ui()->currState == UISTATE::LOSE; }, 5));
  // Takes the offset away before the next attempt, which would otherwise be steered into the wall
  // again.
  g.app().autoplayer()->set_handAim({0.f, 0.f, 0.f});
  ASSERT_TRUE(
      g.RunUntil([&] { return g.ui()->currState == UISTATE::INGAME && g.game()->IsGameplay; }, 20));
  EXPECT_EQ(g.game()->stageNumber(), 1);
  EXPECT_EQ(g.game()->Level(), 1);
  // Fetches the figure anew, since `hero` belongs to the attempt before the retry.
  EXPECT_FALSE(g.game()->levelController()->playerMovements[0]->isDead);
}

TEST_F(AutoplayTest, AMissedTargetShowsHitMarkersAndLoses) {
  Game g(dir_ / "data");
  ASSERT_TRUE(g.ok());
  // The raised hand stops short of its target but stays inside the opening.
  g.app().autoplayer()->set_handAim({0.f, -0.22f, 0.f});
  // Keeps the highest count seen in a single frame, as markers may be gone again once the lose
  // screen shows.
  int markers = 0;
  ASSERT_TRUE(g.RunUntil(
      [&] {
        if (UIManager* ui = g.ui(); ui && ui->canvas) {
          int now = 0;
          for (size_t i = 0; i < ui->canvas->childCount(); ++i) {
            now += ui->canvas->GetChild(i)->gameObject().name() == "Hit";
          }
          markers = std::max(markers, now);
        }
        return g.ui()->currState == UISTATE::LOSE;
      },
      120));
  EXPECT_GE(markers, 1);
  // A miss loses the stage without killing the figure, unlike a wall strike.
  EXPECT_FALSE(g.game()->levelController()->playerMovements[0]->isDead);
  EXPECT_EQ(g.game()->Level(), 1);
}

TEST_F(AutoplayTest, TheRecordSurvivesARestart) {
  int level = 0;
  int money = 0;
  {
    Game first(dir_ / "data");
    ASSERT_TRUE(first.ok());
    ASSERT_TRUE(first.RunUntil([&] { return first.game()->Level() >= 3; }, 300));
    first.game()->set_Vibrate(false);
    // Copied out here because the first game ends with this block.
    level = first.game()->Level();
    money = first.game()->Money();
  }
  // Without the autoplayer the second game stays at the menu, so the loaded level and money cannot
  // move on before they are compared.
  Game second(dir_ / "data", false);
  ASSERT_TRUE(second.ok());
  ASSERT_TRUE(second.RunUntil(
      [&] {
        UIManager* ui = second.ui();
        return ui->currState == UISTATE::MENU && ui->mainMenu && ui->mainMenu->activeSelf();
      },
      10));
  EXPECT_EQ(second.game()->Level(), level);
  EXPECT_EQ(second.game()->Money(), money);
  EXPECT_FALSE(second.game()->Vibrate());
  EXPECT_EQ(second.game()->stageNumber(), level);
}

TEST_F(AutoplayTest, AWinIsKeptWhenTheGameIsClosedBeforeTheWinScreenShows) {
  {
    Game first(dir_ / "data");
    ASSERT_TRUE(first.ok());
    ASSERT_TRUE(first.RunUntil([&] { return first.game()->IsVictory; }, 60));
    // Makes sure the game is closed in the gap between the victory and its screen; otherwise the
    // test would prove nothing.
    ASSERT_NE(first.ui()->currState, UISTATE::WIN);
  }
  Game second(dir_ / "data", false);
  ASSERT_TRUE(second.ok());
  ASSERT_TRUE(second.RunUntil([&] { return second.game()->stageNumber() > 0; }, 10));
  EXPECT_EQ(second.game()->Level(), 2);
  EXPECT_EQ(second.game()->stageNumber(), 2);
}

TEST_F(AutoplayTest, ARecordedRunReplaysToTheSameState) {
  auto dumpOf = [](Game& g) {
    // The log is left out of the comparison; everything else in the dump has to match.
    nlohmann::json d = BuildDump(g.engine());
    d.erase("log");
    return d;
  };
  nlohmann::json recorded;
  {
    Game a(dir_ / "a", true, "", (dir_ / "run.txt").string());
    ASSERT_TRUE(a.ok());
    // The condition never holds, so this simply plays forty seconds; the replay below does the
    // same.
    a.RunUntil([] { return false; }, 40);
    recorded = dumpOf(a);
    // Ends the recording before the second game opens the file.
    a.app().Finish();
  }
  ASSERT_TRUE(fs::exists(dir_ / "run.txt"));
  Game b(dir_ / "b", false, (dir_ / "run.txt").string());
  ASSERT_TRUE(b.ok());
  b.RunUntil([] { return false; }, 40);
  EXPECT_EQ(dumpOf(b), recorded);
  // Two runs in which nothing happened would match as well, so the recording must hold at least
  // one win.
  EXPECT_GE(recorded["record"]["level"].get<int>(), 2);
}

}  // namespace
