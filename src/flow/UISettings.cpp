/*
 * Applies the sound-effects and vibration settings, with the toggles as the common way in: Init, a
 * tap and the pause panel all set a toggle, and its listener calls Sound or Vibrate, which fades
 * the switch and does the work. Accept plays the closing animation and asks for the menu state,
 * which hides the panel.
 */
#include "flow/UISettings.h"

#include "core/GameManager.h"
#include "flow/ButtonFeedback.h"
#include "flow/ImageFade.h"
#include "flow/UIManager.h"
#include "platform/animation/Animator.h"
#include "platform/assets/FieldCodec.h"
#include "platform/input/Haptics.h"
#include "platform/objects/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Toggle.h"
#include "presentation/AudioManager.h"

namespace {
constexpr double kSwitchSeconds = 0.3;
constexpr float kCloseSeconds = 0.5f;
}  // namespace

bool engine::FieldCodec<UISettings::ToggleData>::Read(const nlohmann::json& j,
                                                      UISettings::ToggleData& out,
                                                      ReadContext& ctx) {
  using Data = UISettings::ToggleData;
  return ReadRecord(j, out, ctx, "a settings switch", Member("name", &Data::name),
                    Member("backgroundOn", &Data::backgroundOn),
                    Member("handleOn", &Data::handleOn), Member("toggle", &Data::toggle));
}

void UISettings::Reflect(engine::FieldList<UISettings>& f) {
  f.Field("accept", &UISettings::accept).Field("toggleData", &UISettings::toggleData);
}

engine::Toggle* UISettings::SwitchAt(size_t index) const {
  return index < toggleData.size() ? toggleData[index].toggle.get() : nullptr;
}

void UISettings::Init() {
  if (!anim) anim = GetComponent<engine::Animator>();
  engine::Ref<UISettings> self(this);
  if (engine::Button* button = accept.get()) {
    button->onClick.AddListener([self] {
      if (self) self->Accept();
    });
  }
  engine::Toggle* sound = SwitchAt(kSoundSwitch);
  engine::Toggle* vibrate = SwitchAt(kVibrateSwitch);
  // Listeners are attached before the saved values are set, so a change made by set_isOn reaches
  // Sound and Vibrate and takes effect.
  if (sound) {
    sound->onValueChanged.AddListener([self](bool on) {
      if (self) self->Sound(on);
    });
  }
  if (vibrate) {
    vibrate->onValueChanged.AddListener([self](bool on) {
      if (self) self->Vibrate(on);
    });
  }
  GameManager* game = GameManager::Instance();
  if (sound) sound->set_isOn(game->Sound());
  if (vibrate) vibrate->set_isOn(game->Vibrate());
}

void UISettings::Feedback() {
  // Init and the pause panel can flip the toggles while this panel is hidden; those changes apply
  // without a click or a pulse.
  if (!gameObject().activeInHierarchy()) return;
  ButtonFeedback::Give(SFX::ACCEPT);
}

void UISettings::ShowSwitch(size_t index, bool on) {
  if (index >= toggleData.size()) return;
  float alpha = on ? 1.f : 0.f;
  if (engine::Image* handle = toggleData[index].handleOn.get()) {
    ImageFade::To(*handle, alpha, kSwitchSeconds);
  }
  if (engine::Image* background = toggleData[index].backgroundOn.get()) {
    ImageFade::To(*background, alpha, kSwitchSeconds);
  }
}

void UISettings::Sound(bool active) {
  Feedback();
  ShowSwitch(kSoundSwitch, active);
  // The switch says "on" where the call says "mute", hence the negation: on gives
  // MuteSound(false).
  AudioManager::Instance()->MuteSound(!active);
}

void UISettings::Vibrate(bool active) {
  Feedback();
  ShowSwitch(kVibrateSwitch, active);
  // Both calls are needed: GameManager holds the value that Init reads back, and Haptics is what
  // gets switched.
  GameManager::Instance()->set_Vibrate(active);
  engine::Haptics::set_enabled(active);
}

void UISettings::Accept() {
  ButtonFeedback::Give(SFX::ACCEPT);
  if (engine::Animator* animator = anim.get()) animator->Play("Close");
  // The panel stays up for 0.5 seconds while "Close" plays, and the overlay raised by UIState
  // drops further back presses meanwhile.
  UIManager::Instance()->UIState(UISTATE::MENU, kCloseSeconds);
}

void UISettings::DisableUI() {
  gameObject().SetActive(false);
}
