/*
 * Runs the real game scene with a stage or a result screen absent and checks that the player ends
 * up in the menu, or that the launch stops with a reason. The tests press buttons and then wait on
 * the screen state together with the transition curtain, because the state alone can change while
 * the curtain still covers the screen. Stages are added to or removed from the fixture's asset
 * directory to make each case.
 */
#include "ScreenTestKit.h"
#include "core/LevelController.h"
#include "flow/UILose.h"
#include "flow/UIMenu.h"
#include "platform/assets/AssetStore.h"
#include "platform/ui/Button.h"

namespace screens_test {
namespace {

using engine::LogLevel;

class MissingContentTest : public GameSceneTest {
 protected:
  GameManager& Game() { return *GameManager::Instance(); }
  UIManager& Ui() { return *UIManager::Instance(); }
  bool InMenu() { return Ui().currState == UISTATE::MENU && MenuUp(); }
};

TEST_F(MissingContentTest, AStageThatCannotBeLoadedLandsInTheMenuWithTheErrorLogged) {
  LaunchToMenu();
  Tap(Ui().uiMenu->play->gameObject());
  ASSERT_TRUE(RunUntil([&] { return Ui().currState == UISTATE::INGAME; }, 2));
  // A loss keeps the level number, so the retry below asks for stage 2.
  Game().set_Level(2);  // there is no stage 2
  Game().FinishGame(false);
  ASSERT_TRUE(RunUntil([&] { return Ui().currState == UISTATE::LOSE; }, 3));
  Tap(Ui().uiLose->retry->gameObject());
  ASSERT_TRUE(RunUntil([&] { return InMenu() && !Ui().transition->activeSelf(); }, 6));
  EXPECT_FALSE(Game().IsGameplay);
  EXPECT_EQ(Game().levelController(), nullptr);
  EXPECT_EQ(ctx_->log().Count(LogLevel::Error, "Prefabs/Stages/Stage2 could not be loaded"), 1);

  // Play tries the stage again and comes back, rather than starting a game with no stage.
  Tap(Ui().uiMenu->play->gameObject());
  // The curtain has to be seen first: right after the tap the game is still in the menu, and the
  // next wait could otherwise succeed before anything had happened.
  ASSERT_TRUE(RunUntil([&] { return Ui().transition->activeSelf(); }, 1));
  ASSERT_TRUE(RunUntil([&] { return InMenu() && !Ui().transition->activeSelf(); }, 6));
  EXPECT_FALSE(Game().IsGameplay);
  EXPECT_EQ(ctx_->log().Count(LogLevel::Error, "Prefabs/Stages/Stage2 could not be loaded"), 2);

  // Once the stage is there again, play starts on it.
  WriteBareStage(2);
  // Dropping the cache makes the next load look for the file that was just written.
  engine::Engine::current().Get<engine::AssetStore>().ClearCache();
  Tap(Ui().uiMenu->play->gameObject());
  ASSERT_TRUE(RunUntil([&] { return Ui().currState == UISTATE::INGAME && Game().IsGameplay; }, 6));
  EXPECT_NE(Game().levelController(), nullptr);
}

TEST_F(MissingContentTest, TheBackKeyWhilePlayRetriesTheStageOpensNoDialogOverThePlay) {
  LaunchToMenu();
  Tap(Ui().uiMenu->play->gameObject());
  ASSERT_TRUE(RunUntil([&] { return Ui().currState == UISTATE::INGAME; }, 2));
  Game().set_Level(2);  // not there yet
  Game().FinishGame(false);
  ASSERT_TRUE(RunUntil([&] { return Ui().currState == UISTATE::LOSE; }, 3));
  Tap(Ui().uiLose->cont->gameObject());
  ASSERT_TRUE(RunUntil([&] { return InMenu() && !Ui().transition->activeSelf(); }, 6));

  WriteBareStage(2);
  engine::Engine::current().Get<engine::AssetStore>().ClearCache();
  Tap(Ui().uiMenu->play->gameObject());
  // Makes sure that the Back press really falls while the curtain is up.
  ASSERT_TRUE(Ui().transition->activeSelf());
  Back();  // while the curtain closes over the menu
  ASSERT_TRUE(RunUntil([&] { return !Ui().transition->activeSelf(); }, 6));
  EXPECT_EQ(Ui().currState, UISTATE::INGAME);
  EXPECT_TRUE(Game().IsGameplay);
  EXPECT_FALSE(Ui().leave->activeSelf()) << "the leave dialog is up over the play";
}

TEST_F(MissingContentTest, WithoutItsFirstStageTheLaunchEndsSayingWhy) {
  std::filesystem::remove(assets_->dir() / "Prefabs/Stages/Stage1.json");
  // Plain Launch, since the menu this launch would otherwise wait for must not appear.
  Launch();
  RunUntil([&] { return ctx_->engine().quitRequested(); }, 3);
  EXPECT_TRUE(ctx_->engine().quitRequested());
  EXPECT_EQ(Game().startupError(),
            "stage template Prefabs/Stages/Stage1 could not be loaded (no template at "
            "\"Prefabs/Stages/Stage1\"); there is no stage to play");
  // The condition is never true, so this simply lets two more seconds pass, in which a late menu
  // would show itself.
  RunUntil([] { return false; }, 2);
  EXPECT_FALSE(Ui().mainMenu->activeSelf()) << "no menu over a game that cannot start";
}

struct ScreenCase {
  const char* screen;
  bool win;
};

TEST_F(MissingContentTest, AMissingResultScreenGoesBackToTheMenu) {
  for (const ScreenCase& c : {ScreenCase{"Win", true}, ScreenCase{"Lose", false}}) {
    // The framework prepares the fixture once per test, so each case rebuilds it by hand; the
    // framework's own TearDown then cleans up after the last one.
    TearDown();
    SetUp();
    // The win case moves the level on, and the final tap on play needs a stage to load for it.
    WriteBareStage(2);
    LeaveOutScreen(c.screen);
    LaunchToMenu();
    const int level = Game().Level();
    Tap(Ui().uiMenu->play->gameObject());
    ASSERT_TRUE(RunUntil([&] { return Ui().currState == UISTATE::INGAME; }, 2)) << c.screen;
    Game().FinishGame(c.win);
    ASSERT_TRUE(RunUntil([&] { return Ui().transition->activeSelf(); }, 3)) << c.screen;
    ASSERT_TRUE(RunUntil([&] { return InMenu() && !Ui().transition->activeSelf(); }, 6))
        << c.screen;
    // Progress does not depend on the result screen: a win still advances the level when its
    // screen is missing.
    EXPECT_EQ(Game().Level(), c.win ? level + 1 : level) << c.screen;
    std::string said = std::string("the ") + (c.win ? "win" : "lose") + " screen is missing";
    EXPECT_EQ(ctx_->log().Count(LogLevel::Error, said), 1) << c.screen;
    // And the game goes on from there.
    Tap(Ui().uiMenu->play->gameObject());
    EXPECT_TRUE(RunUntil([&] { return Ui().currState == UISTATE::INGAME; }, 6)) << c.screen;
  }
}

}  // namespace
}  // namespace screens_test
