/*
 * Runs the pause panel over a stopped game. Init wires the buttons and switches and copies in the
 * current settings; EnableUI clears what an earlier opening left behind. Resume starts _UnPause,
 * which restores the time scale at its end and can be cancelled through the UnPause handle; Home
 * restores it at once and leaves for the menu. The sound and vibration switches pass their value
 * to the settings panel's switches, which do the applying, while music goes straight to
 * AudioManager.
 */
#include "flow/UIPause.h"

#include <iterator>

#include "core/GameManager.h"
#include "flow/ButtonFeedback.h"
#include "flow/ImageFade.h"
#include "flow/UIManager.h"
#include "flow/UISettings.h"
#include "platform/animation/Animator.h"
#include "platform/animation/Tweens.h"
#include "platform/assets/FieldCodec.h"
#include "platform/objects/Engine.h"
#include "platform/objects/GameObject.h"
#include "platform/objects/Time.h"
#include "platform/routines/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "presentation/AudioManager.h"

namespace {
constexpr double kSwitchSeconds = 0.3;
constexpr double kFirstCountSeconds = 0.5;
constexpr double kCountSeconds = 1.0;
constexpr double kPunchSeconds = 0.2;
const glm::vec3 kPunch{0.4f, 0.4f, 0.4f};
}  // namespace

bool engine::FieldCodec<UIPause::ToggleData>::Read(const nlohmann::json& j,
                                                   UIPause::ToggleData& out, ReadContext& ctx) {
  using Data = UIPause::ToggleData;
  return ReadRecord(j, out, ctx, "a pause switch", Member("name", &Data::name),
                    Member("handle", &Data::handle), Member("backgroundOn", &Data::backgroundOn),
                    Member("toggle", &Data::toggle));
}

void UIPause::Reflect(engine::FieldList<UIPause>& f) {
  f.Field("resume", &UIPause::resume)
      .Field("home", &UIPause::home)
      .Field("toggleData", &UIPause::toggleData)
      .Field("countdown", &UIPause::countdown);
}

engine::Toggle* UIPause::SwitchAt(size_t index) const {
  return index < toggleData.size() ? toggleData[index].toggle.get() : nullptr;
}

bool UIPause::countingDown() const {
  // The handle is not cleared when the countdown runs out by itself, so a valid handle alone does
  // not mean it is still running.
  return UnPause.valid() && engine::Engine::current().routines().IsRunning(UnPause);
}

void UIPause::Init() {
  if (!anim) anim = GetComponent<engine::Animator>();
  engine::Ref<UIPause> self(this);
  // Every call adds the listeners again, so a second Init would make one click act twice.
  if (engine::Button* button = resume.get()) {
    button->onClick.AddListener([self] {
      if (self) self->Resume();
    });
  }
  if (engine::Button* button = home.get()) {
    button->onClick.AddListener([self] {
      if (self) self->Home();
    });
  }
  using Handler = void (UIPause::*)(bool);
  // The order must match kSoundSwitch 0, kMusicSwitch 1 and kVibrateSwitch 2, because the loop
  // index is the switch position.
  const Handler handlers[] = {&UIPause::Sound, &UIPause::Music, &UIPause::Vibrate};
  for (size_t i = 0; i < std::size(handlers); ++i) {
    if (engine::Toggle* toggle = SwitchAt(i)) {
      toggle->onValueChanged.AddListener([self, handler = handlers[i]](bool on) {
        if (self) (self.get()->*handler)(on);
      });
    }
  }
  // The settings panel has no music switch: music follows the saved flag instead.
  UISettings* settings = UIManager::Instance()->uiSettings.get();
  engine::Toggle* soundSetting = settings ? settings->SwitchAt(UISettings::kSoundSwitch) : nullptr;
  engine::Toggle* vibrateSetting =
      settings ? settings->SwitchAt(UISettings::kVibrateSwitch) : nullptr;
  GameManager* game = GameManager::Instance();
  // The settings panel's switch is preferred to the saved flag, so that the two panels agree.
  if (engine::Toggle* t = SwitchAt(kSoundSwitch)) {
    t->set_isOn(soundSetting ? soundSetting->isOn() : game->Sound());
  }
  if (engine::Toggle* t = SwitchAt(kMusicSwitch)) t->set_isOn(game->BGM());
  if (engine::Toggle* t = SwitchAt(kVibrateSwitch)) {
    t->set_isOn(vibrateSetting ? vibrateSetting->isOn() : game->Vibrate());
  }
}

void UIPause::StopCountdown() {
  if (UnPause.valid()) StopCoroutine(UnPause);
  UnPause = {};
}

void UIPause::EnableUI() {
  if (engine::Text* text = countdown.get()) {
    text->text.clear();
    // A punch stopped midway leaves the caption at an odd size, so the scale is put back to 1 by
    // hand.
    engine::Tweens::Kill(text->transform());
    text->transform().set_localScale(glm::vec3(1.f));
  }
  StopCountdown();
}

void UIPause::Resume() {
  ButtonFeedback::Give(SFX::ACCEPT);
  if (engine::Animator* animator = anim.get()) animator->Play("Close");
  // Cancels a countdown already running, so pressing resume again starts over from "3" instead of
  // running two at once.
  StopCountdown();
  UnPause = StartCoroutine(_UnPause());
}

void UIPause::Home() {
  ButtonFeedback::Give(SFX::DECLINE);
  // The game is left here: unpaused behind the closing curtain, it must not end on its own and
  // bring its result screen up over the menu.
  GameManager::Instance()->IsGameplay = false;
  // The level reload waits for physics steps, which do not run while paused.
  engine::Time::set_timeScale(1.f);
  UIManager::Instance()->StartTransition(0.f, false);
  // The panel is the game's own, not one of the controller's screens: no menu state hides it,
  // so it goes now (its countdown with it) rather than stay over the menu.
  StopCountdown();
  gameObject().SetActive(false);
}

void UIPause::Punch() {
  engine::Text* text = countdown.get();
  if (!text) return;
  // Held as a Ref because the caption may be destroyed before the 0.2-second punch completes and
  // its callback restores the normal size.
  engine::Ref<engine::Transform> caption(text->transform());
  engine::Tweens::PunchScale(text->transform(), kPunch, kPunchSeconds, 10, 1.f)
      .SetUpdate(true)
      .OnComplete([caption] {
        if (caption) caption->set_localScale(glm::vec3(1.f));
      });
}

void UIPause::Count(const char* caption, bool killFirst) {
  if (engine::Text* text = countdown.get()) {
    // "2" and "1" cancel the punch before them, so that two never pull on the scale together; "3"
    // needs no cancel because _UnPause has already done it.
    if (killFirst) engine::Tweens::Kill(text->transform());
    Punch();
    text->text = caption;
  }
  AudioManager::Instance()->PlaySFX(SFX::ACCEPT);
}

// The captions come at 0.5, 1.5 and 2.5 seconds and play resumes at 3.5. The waits use real time
// because the time scale is restored only at the end.
engine::Routine UIPause::_UnPause() {
  if (engine::Text* text = countdown.get()) engine::Tweens::Kill(text->transform());
  co_await engine::WaitForSecondsRealtime{kFirstCountSeconds};
  Count("3", false);
  co_await engine::WaitForSecondsRealtime{kCountSeconds};
  Count("2", true);
  co_await engine::WaitForSecondsRealtime{kCountSeconds};
  Count("1", true);
  co_await engine::WaitForSecondsRealtime{kCountSeconds};
  engine::Time::set_timeScale(1.f);
  // Set directly rather than through UIState, so no screens are switched and the HUD's EnableUI
  // does not run again.
  UIManager::Instance()->currState = UISTATE::INGAME;
  gameObject().SetActive(false);
}

void UIPause::ShowSwitch(size_t index, bool on) {
  if (index >= toggleData.size()) return;
  const ToggleData& data = toggleData[index];
  if (engine::RectTransform* knob = data.handle.get()) {
    // On puts the knob at x = 22.5 and off at -22.5.
    engine::Tweens::LocalMoveX(*knob, on ? kKnobX : -kKnobX, kSwitchSeconds).SetUpdate(true);
  }
  if (engine::Image* background = data.backgroundOn.get()) {
    ImageFade::To(*background, on ? 1.f : 0.f, kSwitchSeconds).SetUpdate(true);
  }
}

void UIPause::Sound(bool active) {
  // Setting the settings panel's toggle is what reaches AudioManager, by way of UISettings::Sound;
  // while this panel is hidden only the look of its switch changes.
  if (gameObject().activeInHierarchy()) {
    UISettings* settings = UIManager::Instance()->uiSettings.get();
    if (engine::Toggle* t = settings ? settings->SwitchAt(UISettings::kSoundSwitch) : nullptr) {
      t->set_isOn(active);
    }
  }
  ShowSwitch(kSoundSwitch, active);
}

void UIPause::Music(bool active) {
  if (gameObject().activeInHierarchy()) AudioManager::Instance()->MuteBGM(!active);
  ShowSwitch(kMusicSwitch, active);
}

void UIPause::Vibrate(bool active) {
  if (gameObject().activeInHierarchy()) {
    UISettings* settings = UIManager::Instance()->uiSettings.get();
    if (engine::Toggle* t = settings ? settings->SwitchAt(UISettings::kVibrateSwitch) : nullptr) {
      t->set_isOn(active);
    }
    // UISettings gives no feedback while its own panel is hidden, so the click is played here.
    AudioManager::Instance()->PlaySFX(SFX::ACCEPT);
  }
  ShowSwitch(kVibrateSwitch, active);
}
