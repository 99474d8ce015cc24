/*
 * Connects the dialog's two buttons and controls when its animator runs. Enabling the dialog
 * switches the animator on, and the "AnimationDone" message switches it off again. Cancel plays
 * the closing animation while the screen manager is asked for the menu state; Confirm ends the
 * application.
 */
#include "flow/UILeave.h"

#include "flow/ButtonFeedback.h"
#include "flow/UIManager.h"
#include "platform/animation/Animator.h"
#include "platform/assets/FieldCodec.h"
#include "platform/objects/Application.h"
#include "platform/ui/Button.h"
#include "presentation/AudioManager.h"

namespace {
// Handed to UIState together with the menu state when the dialog is cancelled.
constexpr float kCloseSeconds = 0.33f;
}  // namespace

void UILeave::Reflect(engine::FieldList<UILeave>& f) {
  f.Field("cancel", &UILeave::cancel).Field("confirm", &UILeave::confirm);
}

void UILeave::Awake() {
  anim = GetComponent<engine::Animator>();
  engine::Ref<UILeave> self(this);
  if (engine::Button* button = cancel.get()) {
    button->onClick.AddListener([self] {
      if (self) self->Cancel();
    });
  }
  if (engine::Button* button = confirm.get()) {
    button->onClick.AddListener([self] {
      if (self) self->Confirm();
    });
  }
}

void UILeave::OnEnable() {
  if (engine::Animator* animator = anim.get()) animator->set_enabled(true);
}

void UILeave::AnimationDone() {
  if (engine::Animator* animator = anim.get()) animator->set_enabled(false);
}

void UILeave::Cancel() {
  ButtonFeedback::Give(SFX::DECLINE);
  if (engine::Animator* animator = anim.get()) {
    // AnimationDone may have left the animator off, so it is switched on before "Close" is played.
    animator->set_enabled(true);
    animator->Play("Close");
  }
  UIManager::Instance()->UIState(UISTATE::MENU, kCloseSeconds);
}

// Every saved value was flushed when it changed, so there is nothing left to write.
void UILeave::Confirm() {
  engine::Application::Quit();
}

bool UILeave::OnMessage(std::string_view message) {
  // False tells the caller that the message was not handled here.
  if (message != "AnimationDone") return false;
  AnimationDone();
  return true;
}
