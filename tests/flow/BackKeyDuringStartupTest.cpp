#include <gtest/gtest.h>

#include "ScreenTestKit.h"
#include "flow/UISTATE.h"

namespace screens_test {
namespace {

class BackKeyDuringStartupTest : public GameSceneTest {};

// Once a leave dialog opened over the loading screen: cancelling it showed the menu early, play
// could start, and start-up then switched its own menu in over a level in play.
TEST_F(BackKeyDuringStartupTest, IsIgnoredUntilStartUpHasShownTheMenu) {
  Launch();
  UIManager* ui = UIManager::Instance();
  ASSERT_TRUE(RunUntil([&] { return ui->raycast && ui->leave; }));
  ASSERT_TRUE(ui->loadingScreen && ui->loadingScreen->activeSelf()) << "still loading";
  int presses = 0;
  while (!MenuUp() && presses < 1200) {
    Back();
    ++presses;
    EXPECT_FALSE(ui->leave->activeSelf()) << "after " << presses << " presses";
  }
  ASSERT_TRUE(MenuUp());
  EXPECT_EQ(ui->currState, UISTATE::MENU);
  EXPECT_EQ(Pulses(), 0);

  Back();
  Settle();
  EXPECT_EQ(ui->currState, UISTATE::LEAVE) << "in the menu the key asks before leaving";
  EXPECT_TRUE(ui->leave->activeSelf());
}

}  // namespace
}  // namespace screens_test
