/*
 * Runs the main menu: it shows the player's money and leads to the game or to the settings. Awake
 * connects the buttons to Play and Setting, which both give feedback first and then ask the
 * UIManager for the next state.
 */
#include "screens/UIMenu.h"

#include <string>

#include "core/GameManager.h"
#include "platform/animation/Animator.h"
#include "platform/assets/FieldCodec.h"
#include "platform/input/Haptics.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "presentation/AudioManager.h"
#include "screens/UIManager.h"

void UIMenu::Reflect(engine::FieldList<UIMenu>& f) {
  f.Field("money", &UIMenu::money)
      .Field("level", &UIMenu::level)
      .Field("settings", &UIMenu::settings)
      .Field("play", &UIMenu::play);
}

void UIMenu::Awake() {
  anim = GetComponent<engine::Animator>();
  // Captured in place of a bare this, so that each click can test whether the menu is still there.
  engine::Ref<UIMenu> self(this);
  if (engine::Button* button = settings.get()) {
    button->onClick.AddListener([self] {
      if (self) self->Setting();
    });
  }
  if (engine::Button* button = play.get()) {
    button->onClick.AddListener([self] {
      if (self) self->Play();
    });
  }
}

void UIMenu::EnableUI() {
  // The amount is read when the menu is enabled; later changes do not reach the label until the
  // next time.
  if (engine::Text* text = money.get()) {
    text->text = std::to_string(GameManager::Instance()->Money());
  }
}

void UIMenu::Play() {
  AudioManager::Instance()->PlaySFX(SFX::ACCEPT);
  engine::Haptics::Vibrate(UIManager::kButtonPulseMs);
  // Set before the state changes, so code run by the switch already sees gameplay as on.
  GameManager::Instance()->IsGameplay = true;
  UIManager::Instance()->UIState(UISTATE::INGAME, 0);
}

void UIMenu::Setting() {
  AudioManager::Instance()->PlaySFX(SFX::ACCEPT);
  engine::Haptics::Vibrate(UIManager::kButtonPulseMs);
  UIManager::Instance()->UIState(UISTATE::SETTINGS, 0);
}
