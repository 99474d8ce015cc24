/*
 * Runs the lose screen: a sound when it is enabled, two buttons that each start a transition, and
 * a coin fly-in. Awake connects the buttons, and SetAmounts has to come before GetMoneyAnimation,
 * which passes the stored amounts on.
 */
#include "screens/UILose.h"

#include "core/Vexo.h"
#include "platform/animation/Animator.h"
#include "platform/assets/FieldCodec.h"
#include "platform/input/Haptics.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "presentation/AudioManager.h"
#include "screens/CoinFlyIn.h"
#include "screens/UIManager.h"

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
  // The listeners hold a reference and test it on each click, so a click that finds it empty does
  // nothing.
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
}

void UILose::Retry() {
  AudioManager::Instance()->PlaySFX(SFX::ACCEPT);
  engine::Haptics::Vibrate(25);
  // The flag comes first here and second in Continue. bool and float convert to each other
  // silently, so the compiler may not catch a swap.
  UIManager::Instance()->StartTransition(false, 0.f);
}

void UILose::Continue() {
  AudioManager::Instance()->PlaySFX(SFX::ACCEPT);
  engine::Haptics::Vibrate(25);
  UIManager::Instance()->StartTransition(0.f, false);
}

void UILose::SetAmounts(int32_t perCoin, int32_t total) {
  temp = perCoin;
  tempTotalCoin = total;
  amountsSet_ = true;
}

void UILose::GetMoneyAnimation() {
  // Without this check the fly-in would run with amounts nobody supplied.
  if (!amountsSet_) {
    Vexo::LogWarning("Lose screen coin fly-in asked for before its amounts were set");
    return;
  }
  CoinFlyIn::Run(getCoin, coinObj, playerCoin, temp, tempTotalCoin);
}
