/*
 * Exercises the win and lose screens: the coin counter, the bonus fly-in and the buttons that lead
 * on to the menu or back into play. Money and TempMoney are set on the game manager before a
 * screen is shown, because the counter is filled when the screen opens. Time is then run forward
 * and the counter, the saved money and the screen state are compared.
 */
#include "ScreenTestKit.h"
#include "flow/UILose.h"
#include "flow/UIWin.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace screens_test {
namespace {

class ResultScreensTest : public GameSceneTest {
 protected:
  void ShowResult(UISTATE state) {
    UIManager::Instance()->UIState(state, 0);
    Settle();
  }
  GameManager& Game() { return *GameManager::Instance(); }
  // The counter's texts, each time it changes, for `seconds`.
  std::vector<std::string> WatchCounter(const engine::Ref<engine::Text>& counter, double seconds) {
    std::vector<std::string> seen;
    RunUntil(
        [&] {
          // The first entry is the text from before any change, and later ones are added only when
          // the text differs. The Ref is tested each time because the counter may be gone by then.
          if (counter && (seen.empty() || seen.back() != counter->text))
            seen.push_back(counter->text);
          // Never satisfied, so the watch lasts the full time.
          return false;
        },
        seconds);
    return seen;
  }
};

struct CounterCase {
  UISTATE state;
  int32_t money;
};

TEST_F(ResultScreensTest, TheCoinCounterOpensOnTheSavedMoney) {
  LaunchToMenu();
  // The win screen is opened twice with different amounts, so a counter that was filled only on
  // its first opening would still read 4321.
  const CounterCase cases[] = {{UISTATE::WIN, 4321}, {UISTATE::LOSE, 77}, {UISTATE::WIN, 0}};
  for (const CounterCase& c : cases) {
    Game().set_Money(c.money);
    ShowResult(c.state);
    UIManager* ui = UIManager::Instance();
    const engine::Ref<engine::Text>& counter =
        c.state == UISTATE::WIN ? ui->uiWin->playerCoin : ui->uiLose->playerCoin;
    ASSERT_TRUE(counter);
    EXPECT_EQ(counter->text, std::to_string(c.money)) << UIStateName(c.state);
  }
}

TEST_F(ResultScreensTest, TheBonusFliesSixCoinsInAndEndsOnTheExactTotal) {
  LaunchToMenu();
  Game().set_Money(100);
  Game().TempMoney = 10;
  ShowResult(UISTATE::WIN);
  UIWin* win = UIManager::Instance()->uiWin.get();
  ASSERT_NE(win, nullptr);
  ASSERT_EQ(win->getCoin.size(), 6u);
  int pulses = Pulses();
  Tap(win->watchAds->gameObject());
  EXPECT_EQ(Played("Accept"), 1);
  std::vector<std::string> counter = WatchCounter(win->playerCoin, 1.5);
  std::vector<std::string> landed(counter.begin() + 1, counter.end());  // what it showed before
  // The total grows by 20, twice the TempMoney of 10. Split over six coins that is 20 / 6 = 3 each
  // in whole numbers, reaching 115 after five; the last coin sets the exact 120 instead of adding
  // 3, which would give 118.
  EXPECT_EQ(landed, (std::vector<std::string>{"103", "106", "109", "112", "115", "120"}));
  EXPECT_EQ(Game().Money(), 120);
  EXPECT_EQ(Pulses() - pulses, 7);  // the press, then one per landing coin
  // The overlay stays up through the fly-in; the curtain then brings the menu.
  ASSERT_TRUE(RunUntil([] { return UIManager::Instance()->currState == UISTATE::MENU; }, 5));
}

TEST_F(ResultScreensTest, ABonusOfNothingStillFliesAndLeavesTheMoney) {
  LaunchToMenu();
  Game().set_Money(100);
  Game().TempMoney = 0;
  ShowResult(UISTATE::WIN);
  UIWin* win = UIManager::Instance()->uiWin.get();
  win->WatchAds();
  RunUntil([] { return false; }, 1.5);
  EXPECT_EQ(Game().Money(), 100);
  EXPECT_EQ(win->playerCoin->text, "100");
}

TEST_F(ResultScreensTest, ContinueFromTheWinScreenGoesToTheMenuWithTheMoneyUnchanged) {
  LaunchToMenu();
  Game().set_Money(55);
  ShowResult(UISTATE::WIN);
  Tap(UIManager::Instance()->uiWin->cont->gameObject());
  ASSERT_TRUE(RunUntil([] { return UIManager::Instance()->currState == UISTATE::MENU; }, 5));
  EXPECT_EQ(Game().Money(), 55);
  EXPECT_FALSE(UIManager::Instance()->win->activeSelf());
}

TEST_F(ResultScreensTest, RetryGoesStraightBackIntoPlayOnTheSameLevel) {
  LaunchToMenu();
  int level = Game().Level();
  int money = Game().Money();
  ShowResult(UISTATE::LOSE);
  EXPECT_EQ(Played("Lose"), 1);
  Tap(UIManager::Instance()->uiLose->retry->gameObject());
  bool passedMenu = false;
  ASSERT_TRUE(RunUntil(
      [&] {
        // Noted on every check, so even a short pass through the menu is caught and not just the
        // final state.
        passedMenu = passedMenu || UIManager::Instance()->currState == UISTATE::MENU;
        return UIManager::Instance()->currState == UISTATE::INGAME && Game().IsGameplay;
      },
      6));
  EXPECT_FALSE(passedMenu);
  EXPECT_EQ(Game().Level(), level);
  EXPECT_EQ(Game().Money(), money);
}

TEST_F(ResultScreensTest, ContinueFromTheLoseScreenLandsInTheMenu) {
  LaunchToMenu();
  ShowResult(UISTATE::LOSE);
  Tap(UIManager::Instance()->uiLose->cont->gameObject());
  ASSERT_TRUE(RunUntil([] { return UIManager::Instance()->currState == UISTATE::MENU; }, 6));
  EXPECT_FALSE(Game().IsGameplay);
}

TEST_F(ResultScreensTest, TheLoseScreensFlyInWaitsForItsAmounts) {
  LaunchToMenu();
  Game().set_Money(100);
  ShowResult(UISTATE::LOSE);
  UILose* lose = UIManager::Instance()->uiLose.get();
  // Opening the screen does not set the amounts, so this call only warns and leaves the money at
  // 100.
  lose->GetMoneyAnimation();
  RunUntil([] { return false; }, 1.5);
  EXPECT_EQ(Game().Money(), 100);
  EXPECT_TRUE(ctx_->log().Contains(engine::LogLevel::Warning, "before its amounts were set"));
  // The second amount is the total that the fly-in ends on, 130 here.
  lose->SetAmounts(5, 130);
  lose->GetMoneyAnimation();
  RunUntil([] { return false; }, 1.5);
  EXPECT_EQ(Game().Money(), 130);
}

}  // namespace
}  // namespace screens_test
