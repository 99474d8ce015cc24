/*
 * Runs the win screen's two exits, which both end in the same curtain transition. Awake binds the
 * buttons and EnableUI refreshes the counter from the game's money. The bonus path works out its
 * amounts first, starts the coin flight with them and leaves a second later without another press.
 */
#include "flow/UIWin.h"

#include <string>

#include "core/Chronos.h"
#include "core/GameManager.h"
#include "flow/ButtonFeedback.h"
#include "flow/CoinFlyIn.h"
#include "flow/UIManager.h"
#include "platform/animation/Animator.h"
#include "platform/assets/FieldCodec.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "presentation/AudioManager.h"

void UIWin::Reflect(engine::FieldList<UIWin>& f) {
  f.Field("playerCoin", &UIWin::playerCoin)
      .Field("watchAds", &UIWin::watchAds)
      .Field("cont", &UIWin::cont)
      .Field("getCoin", &UIWin::getCoin)
      .Field("coinObj", &UIWin::coinObj);
}

void UIWin::Awake() {
  anim = GetComponent<engine::Animator>();
  // The handlers hold a Ref and test it, so a click that arrives after the screen is gone does
  // nothing.
  engine::Ref<UIWin> self(this);
  if (engine::Button* button = cont.get()) {
    button->onClick.AddListener([self] {
      if (self) self->Continue();
    });
  }
  // The screen binds only its continue button; the bonus button is bound here as the
  // screen's own choice of handler.
  if (engine::Button* button = watchAds.get()) {
    button->onClick.AddListener([self] {
      if (self) self->WatchAds();
    });
  }
}

void UIWin::EnableUI() {
  AudioManager::Instance()->PlaySFX(SFX::WIN);
  // The counter opens on the money as saved, not on whatever the screen last showed.
  if (engine::Text* counter = playerCoin.get()) {
    counter->text = std::to_string(GameManager::Instance()->Money());
  }
}

void UIWin::Continue() {
  ButtonFeedback::Give(SFX::ACCEPT);
  UIManager::Instance()->StartTransition(0.f, true);
}

void UIWin::WatchAds() {
  ButtonFeedback::Give(SFX::ACCEPT);
  GameManager* game = GameManager::Instance();
  // With TempMoney 50 the bonus is 100, and on a balance of 200 the final total is 300. The share
  // per coin is an integer division that drops any remainder, so the exact total is passed along
  // with it.
  int32_t bonus = game->TempMoney * 2;
  temp = bonus / CoinFlyIn::kCoins;
  tempTotalCoin = game->Money() + bonus;
  GetMoneyAnimation();
  // The lambda captures nothing, so the transition starts even if this screen is gone by then.
  Chronos::WaitOnSecond([] { UIManager::Instance()->StartTransition(0.f, true); }, 1.f);
}

void UIWin::GetMoneyAnimation() {
  CoinFlyIn::Run(getCoin, coinObj, playerCoin, temp, tempTotalCoin);
}
