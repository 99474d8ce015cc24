/*
 * Drives UIManager from a running menu through its states and checks the visible screens, time
 * scale, sounds, pulses and timing. UIState only raises the overlay and leaves the request
 * pending; on a later frame the state is applied, currState changes and the overlay comes down.
 * Switch wraps that cycle, so the tests that use it start from a settled screen. The back key
 * tests rely on the same overlay, since a press made while it is up is dropped.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ScreenTestKit.h"
#include "flow/UISTATE.h"
#include "platform/animation/Animator.h"
#include "platform/objects/Time.h"

namespace screens_test {
namespace {

class UIManagerStateTest : public GameSceneTest {
 protected:
  // Dereferences the instance without a check, so it may be used only after the game has been
  // launched.
  UIManager& ui() { return *UIManager::Instance(); }

  // Requests `state` and waits until it has been applied.
  void Switch(UISTATE state) {
    // Even with no delay the request needs a frame, so Settle runs until the overlay is down
    // before the state is compared.
    ui().UIState(state, 0);
    Settle();
    ASSERT_EQ(ui().currState, state);
  }
};

TEST_F(UIManagerStateTest, ARequestRaisesTheOverlayAtOnceAndAppliesOnALaterFrame) {
  LaunchToMenu();
  ui().UIState(UISTATE::SETTINGS, 0);
  EXPECT_TRUE(ui().raycast->activeSelf());
  EXPECT_FALSE(ui().settings->activeSelf()) << "never applied inside the call";
  EXPECT_EQ(ui().currState, UISTATE::MENU);
  ctx_->Frames(1);
  EXPECT_TRUE(ui().settings->activeSelf());
  EXPECT_EQ(ui().currState, UISTATE::SETTINGS);
  EXPECT_FALSE(ui().raycast->activeSelf());
}

TEST_F(UIManagerStateTest, TheOverlayStaysUpUntilAnApplicationLowersIt) {
  LaunchToMenu();
  double start = Now();
  ui().UIState(UISTATE::LEAVE, 0.25f);
  ui().UIState(UISTATE::SETTINGS, 0.5f);
  std::vector<UISTATE> seen;
  // Covers the time before the first request is due, 15 frames at 60 a second. The small margin
  // absorbs rounding in the summed frame times.
  while (Now() - start < 0.25 - 1e-6) {
    EXPECT_TRUE(ui().raycast->activeSelf());
    EXPECT_EQ(ui().currState, UISTATE::MENU);
    ctx_->Frames(1);
  }
  // Each pending request applies at its own time, in order, and each lowers the overlay.
  ASSERT_TRUE(RunUntil([&] { return ui().currState == UISTATE::LEAVE; }, 0.1));
  EXPECT_FALSE(ui().raycast->activeSelf());
  EXPECT_TRUE(ui().leave->activeSelf());
  ASSERT_TRUE(RunUntil([&] { return ui().currState == UISTATE::SETTINGS; }, 0.4));
  EXPECT_GE(Now() - start, 0.5 - 1e-6);
  EXPECT_TRUE(ui().leave->activeSelf());
  EXPECT_TRUE(ui().settings->activeSelf());
  EXPECT_TRUE(ui().mainMenu->activeSelf()) << "dialogs leave the menu underneath";

  // No request is pending now, so nothing but the explicit call below can bring the overlay down.
  ui().RaycastTarget(true);
  ctx_->Frames(10);
  EXPECT_TRUE(ui().raycast->activeSelf()) << "only an application or RaycastTarget lowers it";
  ui().RaycastTarget(false);
  EXPECT_FALSE(ui().raycast->activeSelf());
}

TEST_F(UIManagerStateTest, ShopChangesNoScreenButIsRecorded) {
  LaunchToMenu();
  // Starting from play puts the HUD on screen and hides the menu, so a state that wrongly reset
  // the screens would show up in the comparison.
  Switch(UISTATE::INGAME);
  std::vector<bool> before = Visible();
  ui().UIState(UISTATE::SHOP, 0.1f);
  Settle();
  EXPECT_EQ(ui().currState, UISTATE::SHOP);
  EXPECT_EQ(Visible(), before);
  EXPECT_FALSE(ui().raycast->activeSelf());
}

// Which screens each state leaves visible, starting from the menu.
TEST_F(UIManagerStateTest, EachStateShowsItsScreens) {
  struct Case {
    UISTATE state;
    std::vector<bool> visible;  // loading, menu, HUD, leave, win, lose, shop, settings, curtain,
                                // tutorial
  };
  const Case cases[] = {
      {UISTATE::MENU, {false, true, false, false, false, false, false, false, false, false}},
      {UISTATE::LEAVE, {false, true, false, true, false, false, false, false, false, false}},
      {UISTATE::SETTINGS, {false, true, false, false, false, false, false, true, false, false}},
      {UISTATE::INGAME, {false, false, true, false, false, false, false, false, false, false}},
      {UISTATE::WIN, {false, true, false, false, true, false, false, false, false, false}},
      {UISTATE::LOSE, {false, true, false, false, false, true, false, false, false, false}},
  };
  LaunchToMenu();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(UIStateName(c.state)));
    // Going back to the menu first clears what the previous case left, so each row shows the
    // effect of one state. That is why the win and lose rows still have the menu visible: those
    // states do not hide it.
    Switch(UISTATE::MENU);
    Switch(c.state);
    EXPECT_EQ(Visible(), c.visible);
  }
  // From play the results hide the HUD; the next play hides them again.
  Switch(UISTATE::INGAME);
  Switch(UISTATE::WIN);
  EXPECT_FALSE(ui().gameplay->activeSelf());
  // One result replaces the other: going from win to lose has to hide the win screen too.
  Switch(UISTATE::LOSE);
  EXPECT_FALSE(ui().win->activeSelf());
  Switch(UISTATE::INGAME);
  EXPECT_FALSE(ui().lose->activeSelf());
  EXPECT_TRUE(ui().gameplay->activeSelf());
}

TEST_F(UIManagerStateTest, PlayAndResultsSetTimeScaleOneDialogsLeaveIt) {
  struct Case {
    UISTATE state;
    float after;
  };
  const Case cases[] = {{UISTATE::MENU, 0.5f},  {UISTATE::LEAVE, 0.5f}, {UISTATE::SETTINGS, 0.5f},
                        {UISTATE::INGAME, 1.f}, {UISTATE::WIN, 1.f},    {UISTATE::LOSE, 1.f},
                        {UISTATE::SHOP, 0.5f}};
  LaunchToMenu();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(UIStateName(c.state)));
    // 0.5 is neither the normal scale nor a value the states set, so finding it unchanged means
    // that the state did not write it.
    engine::Time::set_timeScale(0.5f);
    Switch(c.state);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), c.after);
  }
}

TEST_F(UIManagerStateTest, WinSoundsBeforeItShowsLoseShowsBeforeItSounds) {
  LaunchToMenu();
  Switch(UISTATE::INGAME);
  // -1 means that the screen was never enabled, which keeps that case apart from 0, enabled before
  // any sound.
  int winSoundsAtShow = -1;
  int loseSoundsAtShow = -1;
  // The probe counts the sounds at the moment the screen becomes active: 1 means that the sound
  // had already been played, 0 that it was still to come.
  Probe<EnableProbe>(*ui().win).onEnable = [&] { winSoundsAtShow = Played("Win"); };
  Probe<EnableProbe>(*ui().lose).onEnable = [&] { loseSoundsAtShow = Played("Lose"); };
  Switch(UISTATE::WIN);
  EXPECT_EQ(winSoundsAtShow, 1);
  Switch(UISTATE::INGAME);
  Switch(UISTATE::LOSE);
  EXPECT_EQ(loseSoundsAtShow, 0);
  EXPECT_EQ(Played("Lose"), 1);
}

TEST_F(UIManagerStateTest, TutorialIsShownOnRequestAndNeverHidden) {
  LaunchToMenu();
  ui().SetActiveTutorial(false);
  EXPECT_FALSE(ui().tutorial->activeSelf());
  ui().SetActiveTutorial(true);
  EXPECT_TRUE(ui().tutorial->activeSelf());
  // Passing false does nothing, whether the tutorial is hidden, as in the first call, or already
  // shown, as here.
  ui().SetActiveTutorial(false);
  EXPECT_TRUE(ui().tutorial->activeSelf());
  Switch(UISTATE::INGAME);
  Switch(UISTATE::MENU);
  EXPECT_TRUE(ui().tutorial->activeSelf()) << "no state touches the tutorial";
}

// The back key by state: what it does in each, from a settled screen.
TEST_F(UIManagerStateTest, BackKeyDoesNothingOutsideTheMenuAndItsDialogs) {
  LaunchToMenu();
  for (UISTATE state : {UISTATE::INGAME, UISTATE::WIN, UISTATE::LOSE, UISTATE::SHOP}) {
    SCOPED_TRACE(std::string(UIStateName(state)));
    Switch(state);
    int pulses = Pulses();
    size_t sounds = Audio().size();
    std::vector<bool> before = Visible();
    Back();
    EXPECT_FALSE(ui().raycast->activeSelf());
    // A full second is longer than the 0.33 s and 0.5 s that the dialogs take to close, so a
    // delayed reaction to the key would be seen as well.
    ctx_->Frames(60);
    EXPECT_EQ(ui().currState, state);
    EXPECT_EQ(Visible(), before);
    EXPECT_EQ(Pulses(), pulses);
    EXPECT_EQ(Audio().size(), sounds);
  }
}

TEST_F(UIManagerStateTest, BackKeyOpensTheLeaveDialogAndASecondPressWhilePendingIsDropped) {
  LaunchToMenu();
  int raised = 0;
  // Counts how often the overlay goes from hidden to shown. A second request made while it is
  // already up would not add to this, so pulses and sounds are checked too.
  Probe<EnableProbe>(*ui().raycast).onEnable = [&] { ++raised; };
  Back();
  EXPECT_EQ(Pulses(), 1);
  EXPECT_EQ(raised, 1);
  EXPECT_EQ(Played("Accept"), 0) << "the menu's back key only pulses";
  // The leave state is applied on the next frame; a press in this frame is dropped.
  ASSERT_TRUE(ui().raycast->activeSelf());
  engine::Ref<GameObject> leave = ui().leave;
  auto& input = *ctx_->engine().FindSystem<engine::InputSystem>();
  input.InjectBack();
  ctx_->Frames(1);
  EXPECT_EQ(ui().currState, UISTATE::LEAVE);
  EXPECT_TRUE(leave->activeSelf());
  EXPECT_EQ(Pulses(), 1) << "the second press was dropped";
  EXPECT_EQ(Played("Decline"), 0);
  EXPECT_EQ(raised, 1);

  // Now the key cancels the dialog: decline, pulse, "Close", and the menu 0.33 s later.
  double pressed = Now() + kFrame;
  Back();
  EXPECT_EQ(Played("Decline"), 1);
  EXPECT_EQ(Pulses(), 2);
  EXPECT_EQ(leave->GetComponent<engine::Animator>()->currentState(), "Close");
  EXPECT_TRUE(ui().raycast->activeSelf());
  Back();  // during the close: dropped
  EXPECT_EQ(Played("Decline"), 1);
  ASSERT_TRUE(RunUntil([&] { return ui().currState == UISTATE::MENU; }, 1));
  // 0.33 s is 19.8 frames, so the menu appears on the 20th, at about 0.333 s, inside the one-frame
  // window.
  EXPECT_GE(Now() - pressed, 0.33 - 1e-6);
  EXPECT_LT(Now() - pressed, 0.33 + kFrame + 1e-6);
  EXPECT_FALSE(leave->activeSelf());
  EXPECT_TRUE(ui().mainMenu->activeSelf());
  // One pulse for opening the dialog and one for cancelling it; the two dropped presses added
  // none.
  EXPECT_EQ(Pulses(), 2);
}

TEST_F(UIManagerStateTest, BackKeyInSettingsAccepts) {
  LaunchToMenu();
  Switch(UISTATE::SETTINGS);
  // Back injects the key and then runs a frame, so the press is handled one frame after the
  // current time, and the delay is measured from there.
  double pressed = Now() + kFrame;
  Back();
  EXPECT_EQ(Pulses(), 1);
  EXPECT_EQ(Played("Accept"), 1);
  EXPECT_EQ(ui().settings->GetComponent<engine::Animator>()->currentState(), "Close");
  // Six frames are 0.1 s, which puts the second press well inside the closing time.
  ctx_->Frames(6);
  Back();  // within the 0.5 s: dropped
  EXPECT_EQ(Pulses(), 1);
  EXPECT_EQ(Played("Accept"), 1);
  ASSERT_TRUE(RunUntil([&] { return ui().currState == UISTATE::MENU; }, 1));
  EXPECT_GE(Now() - pressed, 0.5 - 1e-6);
  EXPECT_LT(Now() - pressed, 0.5 + kFrame + 1e-6);
  EXPECT_FALSE(ui().settings->activeSelf());
}

TEST_F(UIManagerStateTest, StateNamesAreTheEnumerations) {
  EXPECT_EQ(UIStateName(UISTATE::MENU), "MENU");
  EXPECT_EQ(UIStateName(UISTATE::SHOP), "SHOP");
  // A value outside the enumeration gets a fixed name, so it can still be printed in a log or
  // trace.
  EXPECT_EQ(UIStateName(static_cast<UISTATE>(42)), "UNKNOWN");
  // Pins the number behind the last result state, so inserting or reordering entries before it is
  // noticed.
  EXPECT_EQ(static_cast<int>(UISTATE::LOSE), 5);
}

}  // namespace
}  // namespace screens_test
