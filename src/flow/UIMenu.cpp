/*
 * Drives the main menu: Awake wires the two buttons, and UIManager calls EnableUI on each switch
 * to the menu, so the money shown is read afresh from GameManager. Play and Setting give feedback,
 * then ask UIManager for the next state.
 */
#include "flow/UIMenu.h"

#include <string>

#include "core/GameManager.h"
#include "flow/ButtonFeedback.h"
#include "flow/UIManager.h"
#include "platform/animation/Animator.h"
#include "platform/assets/FieldCodec.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "presentation/AudioManager.h"

void UIMenu::Reflect(engine::FieldList<UIMenu>& f) {
  f.Field("money", &UIMenu::money)
      .Field("level", &UIMenu::level)
      .Field("settings", &UIMenu::settings)
      .Field("play", &UIMenu::play);
}

void UIMenu::Awake() {
  anim = GetComponent<engine::Animator>();
  engine::Ref<UIMenu> self(this);
  if (engine::Button* button = settings.get()) {
    // The listener holds a Ref and tests it, so a click arriving after the menu is gone does
    // nothing.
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
  if (engine::Text* text = money.get()) {
    text->text = std::to_string(GameManager::Instance()->Money());
  }
}

void UIMenu::Play() {
  ButtonFeedback::Give(SFX::ACCEPT);
  GameManager* game = GameManager::Instance();
  if (!game->levelController()) {
    // The last load found no stage: try again behind the curtain, which lands back here if
    // it is still missing.
    UIManager::Instance()->StartTransition(false, 0.f);
    return;
  }
  // Play is flagged now, while UIState applies INGAME only after this call returns.
  game->IsGameplay = true;
  UIManager::Instance()->UIState(UISTATE::INGAME, 0);
}

void UIMenu::Setting() {
  ButtonFeedback::Give(SFX::ACCEPT);
  UIManager::Instance()->UIState(UISTATE::SETTINGS, 0);
}
