/*
 * Handles the lose screen's buttons, money counter and coin payout. EnableUI plays the sound and
 * fills the counter, and both buttons lead to a transition through the screen manager. SetAmounts
 * must come before GetMoneyAnimation, which hands the stored amounts to CoinFlyIn.
 */
#include "flow/UILose.h"

#include <string>

#include "core/GameManager.h"
#include "core/Vexo.h"
#include "flow/ButtonFeedback.h"
#include "flow/CoinFlyIn.h"
#include "flow/UIManager.h"
#include "platform/animation/Animator.h"
#include "platform/assets/FieldCodec.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "presentation/AudioManager.h"

void UILose::Reflect(engine::FieldList<UILose>& f) {
  f.Field("reward", &UILose::reward)
      .Field("playerCoin", &UILose::playerCoin)
      .Field("cont", &UILose::cont)
      .Field("retry", &UILose::retry)
      .Field("getCoin", &UILose::getCoin)
      .Field("coinObj", &UILose::coinObj);
}

void UILose::Awake() {
  anim = GetComponent<engine::Animator>();
  engine::Ref<UILose> self(this);
  if (engine::Button* button = cont.get()) {
    button->onClick.AddListener([self] {
      if (self) self->Continue();
    });
  }
  if (engine::Button* button = retry.get()) {
    button->onClick.AddListener([self] {
      if (self) self->Retry();
    });
  }
}

void UILose::EnableUI() {
  AudioManager::Instance()->PlaySFX(SFX::LOSE);
  // The counter opens on the money as saved, not on whatever the screen last showed.
  if (engine::Text* counter = playerCoin.get()) {
    counter->text = std::to_string(GameManager::Instance()->Money());
  }
}

void UILose::Retry() {
  ButtonFeedback::Give(SFX::ACCEPT);
  // The bool goes first here and the float first in Continue. The two types convert into each
  // other silently, so a swapped pair would still compile; keep each order.
  UIManager::Instance()->StartTransition(false, 0.f);
}

void UILose::Continue() {
  ButtonFeedback::Give(SFX::ACCEPT);
  UIManager::Instance()->StartTransition(0.f, false);
}

void UILose::SetAmounts(int32_t perCoin, int32_t total) {
  temp = perCoin;
  tempTotalCoin = total;
  // Separates amounts that were set to zero from amounts that were never set.
  amountsSet_ = true;
}

void UILose::GetMoneyAnimation() {
  // Running without amounts could end with the saved money set to a meaningless total, so the
  // request is dropped with a warning.
  if (!amountsSet_) {
    Vexo::LogWarning("Lose screen coin fly-in asked for before its amounts were set");
    return;
  }
  CoinFlyIn::Run(getCoin, coinObj, playerCoin, temp, tempTotalCoin);
}
