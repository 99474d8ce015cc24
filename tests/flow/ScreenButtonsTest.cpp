/*
 * Presses the menu, settings and leave-dialog buttons in the running game scene and checks the
 * order of effects: sound and pulse first, then the action, then the new screen. Taps go through
 * the input system, and the audio log, pulse count and saved record show what they caused. The
 * counts add up over a launch, so tests either take a baseline before a tap or start from a new
 * launch.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "ScreenTestKit.h"
#include "flow/UILeave.h"
#include "flow/UISettings.h"
#include "platform/animation/Animator.h"
#include "platform/objects/Application.h"
#include "platform/objects/Log.h"
#include "platform/ui/Image.h"
#include "platform/ui/Toggle.h"
#include "presentation/AudioManager.h"

namespace screens_test {
namespace {

using engine::Ref;

class ScreenButtonsTest : public GameSceneTest {
 protected:
  UIManager& ui() { return *UIManager::Instance(); }
};

// What had happened when the button's action raised the overlay.
struct AtAction {
  // The -1 values survive only if the overlay never came up, which then fails the comparison with
  // 1.
  int sounds = -1;
  int pulses = -1;
  std::string animation;
  bool isGameplay = false;
};

struct ButtonCase {
  const char* name;
  // Brings the screen up from the menu.
  UISTATE from;
  // A pointer to member lets the table exist before any UIManager does; it is applied to the
  // current instance, which is a new one for every case.
  Ref<GameObject> UIManager::*screen;
  const char* button;
  const char* sound;
  // The dialog whose "Close" must be playing when the action runs; null for none.
  Ref<GameObject> UIManager::*closing;
  UISTATE lands;
  bool setsGameplay;
};

const ButtonCase kButtons[] = {
    {"MenuPlay", UISTATE::MENU, &UIManager::mainMenu, "PlayButton", "Accept", nullptr,
     UISTATE::INGAME, true},
    {"MenuSettings", UISTATE::MENU, &UIManager::mainMenu, "SettingsButton", "Accept", nullptr,
     UISTATE::SETTINGS, false},
    {"SettingsAccept", UISTATE::SETTINGS, &UIManager::settings, "Panel/AcceptButton", "Accept",
     &UIManager::settings, UISTATE::MENU, false},
    {"LeaveCancel", UISTATE::LEAVE, &UIManager::leave, "Panel/CancelButton", "Decline",
     &UIManager::leave, UISTATE::MENU, false},
};

TEST_F(ScreenButtonsTest, EveryButtonGivesFeedbackFirstThenActs) {
  for (const ButtonCase& c : kButtons) {
    SCOPED_TRACE(c.name);
    LaunchToMenu();
    if (c.from != UISTATE::MENU) {
      // The screen is raised directly rather than through its button, so no earlier click adds to
      // the sound count, which is not taken against a baseline.
      ui().UIState(c.from, 0);
      Settle();
      ctx_->Frames(30);  // let the opening animation finish
    }
    AtAction seen;
    int pulsesBefore = Pulses();
    // Raising the overlay marks the moment the action begins, so the values captured here show
    // what had already happened by then.
    Probe<EnableProbe>(*ui().raycast).onEnable = [&] {
      seen.sounds = Played(c.sound);
      seen.pulses = Pulses() - pulsesBefore;
      if (c.closing) {
        seen.animation = (ui().*c.closing)->GetComponent<engine::Animator>()->currentState();
      }
      seen.isGameplay = GameManager::Instance()->IsGameplay;
    };
    Tap(ui().*c.screen, c.button);
    EXPECT_EQ(seen.sounds, 1);
    EXPECT_EQ(seen.pulses, 1);
    if (c.closing) {
      EXPECT_EQ(seen.animation, "Close");
    }
    EXPECT_EQ(seen.isGameplay, c.setsGameplay);
    ASSERT_TRUE(RunUntil([&] { return ui().currState == c.lands; }, 1));
    EXPECT_FALSE(ui().raycast->activeSelf());
    // Ends this launch so that the next case starts with empty counts.
    ctx_.reset();
  }
}

TEST_F(ScreenButtonsTest, PlayShowsTheHudAndASecondTapIsCaughtByTheOverlay) {
  LaunchToMenu();
  GameObject& play = *ui().mainMenu->Find("PlayButton");
  auto* rect = dynamic_cast<engine::RectTransform*>(&play.transform());
  // The position is worked out once, so the second tap lands on the same spot even though the
  // overlay now lies over the button.
  glm::vec2 at = rect->screenRect().center();
  auto& input = *ctx_->engine().FindSystem<engine::InputSystem>();
  // Events are injected by hand so that press and release fall in one known frame, and the state
  // just one frame later can be checked.
  input.Inject({engine::PointerEvent::Kind::Down, 0, at.x, at.y});
  input.Inject({engine::PointerEvent::Kind::Up, 0, at.x, at.y});
  ctx_->Frames(1);
  EXPECT_TRUE(GameManager::Instance()->IsGameplay);
  EXPECT_TRUE(ui().mainMenu->activeSelf()) << "the HUD comes a frame later";
  EXPECT_EQ(Played("Accept"), 1);
  input.Inject({engine::PointerEvent::Kind::Down, 0, at.x, at.y});
  input.Inject({engine::PointerEvent::Kind::Up, 0, at.x, at.y});
  ctx_->Frames(1);
  EXPECT_EQ(Played("Accept"), 1) << "the overlay took the second tap";
  Settle();
  EXPECT_EQ(ui().currState, UISTATE::INGAME);
  EXPECT_TRUE(ui().gameplay->activeSelf());
  EXPECT_FALSE(ui().mainMenu->activeSelf());
}

TEST_F(ScreenButtonsTest, SoundSwitchClicksThenMutesAndSaves) {
  LaunchToMenu();
  Tap(ui().mainMenu, "SettingsButton");
  Settle();
  UISettings& settings = *ui().uiSettings;
  size_t before = Audio().size();
  int pulses = Pulses();
  Tap(ui().settings, "Panel/SoundRow/Switch");
  EXPECT_FALSE(settings.SwitchAt(UISettings::kSoundSwitch)->isOn());
  // Exactly two entries are expected, the click and then the mute. In the other order the click
  // would not be heard.
  ASSERT_EQ(Audio().size(), before + 2);
  EXPECT_EQ(Audio()[before].clip, "Audio/SFX/Accept") << "the click before the mute";
  EXPECT_FALSE(Audio()[before].muted);
  EXPECT_EQ(Audio()[before + 1].kind, engine::AudioEntryKind::Mute);
  EXPECT_TRUE(Audio()[before + 1].muted);
  EXPECT_EQ(Pulses(), pulses + 1);
  EXPECT_FALSE(GameManager::Instance()->Sound());
  UserData saved;
  std::string error;
  ASSERT_TRUE(UserData::FromJson(ctx_->engine().Get<engine::PrefsStore>().GetString(UserData::kKey),
                                 saved, error));
  EXPECT_FALSE(saved.sound);

  // The on-state images fade out over 0.3 s.
  ctx_->Frames(20);
  // In these colors w is the alpha: 0 is fully faded out, 1 fully shown.
  const UISettings::ToggleData& sound = settings.toggleData[UISettings::kSoundSwitch];
  EXPECT_FLOAT_EQ(sound.handleOn->color.w, 0.f);
  EXPECT_FLOAT_EQ(sound.backgroundOn->color.w, 0.f);

  // Turning it back on is silent: effects are still muted when the click plays.
  Tap(ui().settings, "Panel/SoundRow/Switch");
  // The last two entries are the click, still muted, and the unmute that follows it.
  EXPECT_TRUE(Audio()[Audio().size() - 2].muted);
  EXPECT_FALSE(Audio().back().muted);
  EXPECT_TRUE(GameManager::Instance()->Sound());
  ctx_->Frames(20);
  EXPECT_FLOAT_EQ(sound.handleOn->color.w, 1.f);
}

TEST_F(ScreenButtonsTest, VibrationSwitchPulsesOffButNotOn) {
  LaunchToMenu();
  Tap(ui().mainMenu, "SettingsButton");
  Settle();
  int pulses = Pulses();
  Tap(ui().settings, "Panel/VibrationRow/Switch");
  // Both directions pulse first and switch second, so turning vibration off can still be felt
  // while turning it on cannot.
  EXPECT_EQ(Pulses(), pulses + 1) << "the pulse comes before vibration goes off";
  EXPECT_FALSE(engine::Haptics::enabled());
  EXPECT_FALSE(GameManager::Instance()->Vibrate());
  Tap(ui().settings, "Panel/VibrationRow/Switch");
  EXPECT_EQ(Pulses(), pulses + 1);
  EXPECT_TRUE(engine::Haptics::enabled());
  EXPECT_TRUE(GameManager::Instance()->Vibrate());
}

TEST_F(ScreenButtonsTest, LeaveConfirmQuitsWithEverythingAlreadySaved) {
  // Giving the launch a data directory puts the preferences on disk, where a second store can read
  // them later.
  std::filesystem::path data = assets_->dir() / "data";
  LaunchToMenu(data);
  Tap(ui().mainMenu, "SettingsButton");
  Settle();
  Tap(ui().settings, "Panel/SoundRow/Switch");
  // The first Back closes the settings and the second, from the menu, opens the leave dialog.
  Back();
  Settle();
  Back();
  Settle();
  ASSERT_EQ(ui().currState, UISTATE::LEAVE);
  size_t sounds = Audio().size();
  int pulses = Pulses();
  EXPECT_FALSE(engine::Application::isQuitting());
  Tap(ui().leave, "Panel/ConfirmButton");
  EXPECT_TRUE(engine::Application::isQuitting());
  EXPECT_EQ(Audio().size(), sounds) << "confirm quits at once, silently";
  EXPECT_EQ(Pulses(), pulses);

  // What is on disk already holds the change, without any save at the end.
  engine::Log log;
  // A separate store opened on the same directory sees only what was written out, not what the
  // running game holds in memory.
  engine::PrefsStore disk(log);
  ASSERT_TRUE(disk.Open(data));
  UserData saved;
  std::string error;
  ASSERT_TRUE(UserData::FromJson(disk.GetString(UserData::kKey), saved, error)) << error;
  EXPECT_FALSE(saved.sound);
}

// Launch, settings, sound off, back, leave dialog, cancel: what a player does first.
TEST_F(ScreenButtonsTest, FirstSessionThroughSettingsAndTheLeaveDialog) {
  LaunchToMenu();
  struct Step {
    const char* what;
    std::function<void()> act;
    UISTATE state;
  };
  // Each step starts from the screen that the one before it ended on, so the order matters: the
  // same Back key leads to the menu from the settings and to the leave dialog from the menu.
  const Step steps[] = {
      {"settings", [&] { Tap(ui().mainMenu, "SettingsButton"); }, UISTATE::SETTINGS},
      {"sound off", [&] { Tap(ui().settings, "Panel/SoundRow/Switch"); }, UISTATE::SETTINGS},
      {"back", [&] { Back(); }, UISTATE::MENU},
      {"back", [&] { Back(); }, UISTATE::LEAVE},
      {"cancel", [&] { Tap(ui().leave, "Panel/CancelButton"); }, UISTATE::MENU},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    s.act();
    Settle();
    EXPECT_EQ(ui().currState, s.state);
  }
  EXPECT_TRUE(ui().mainMenu->activeSelf());
  EXPECT_FALSE(ui().settings->activeSelf());
  EXPECT_FALSE(ui().leave->activeSelf());
  EXPECT_FALSE(GameManager::Instance()->Sound());
  // The sound switch clicked while effects were still on; later clicks play muted.
  EXPECT_EQ(Played("Accept"), 3);
  // The cancel click comes after the sound was switched off, so this count includes clips that
  // were started while muted.
  EXPECT_EQ(Played("Decline"), 1);
  EXPECT_TRUE(AudioManager::Instance()->audioSourceSFX->mute());
  // Vibration stays on throughout. The settings button, the switch and cancel give one pulse each,
  // which leaves two for the two Back presses.
  EXPECT_EQ(Pulses(), 5);
}

TEST_F(ScreenButtonsTest, LeaveAnimationIsSwitchedOnAgainOnEveryOpening) {
  LaunchToMenu();
  Back();
  Settle();
  engine::Animator& anim = *ui().leave->GetComponent<engine::Animator>();
  EXPECT_TRUE(anim.enabled());
  ctx_->Frames(30);
  EXPECT_FALSE(anim.enabled()) << "the opening animation ends by switching it off";
  Tap(ui().leave, "Panel/CancelButton");
  // The cancel button has to switch the animator on again, or the closing animation could not
  // play.
  EXPECT_TRUE(anim.enabled());
  EXPECT_EQ(anim.currentState(), "Close");
  Settle();
  ASSERT_FALSE(ui().leave->activeSelf());
  // Called by hand to leave the animator off on the hidden dialog, the state from which the next
  // opening must recover.
  ui().uiLeave->AnimationDone();
  EXPECT_FALSE(anim.enabled());
  Back();
  Settle();
  EXPECT_TRUE(anim.enabled());
  EXPECT_EQ(anim.currentState(), "Open");
}

}  // namespace
}  // namespace screens_test
