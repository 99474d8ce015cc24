/*
 * Hides a level reload or a plain state switch behind a fading image. Reload waits, closes the
 * curtain, loads the level, asks UIManager for the landing state and opens again; the last Fade
 * hides the object and, when asked, starts play. The waits run on real time, so a changed time
 * scale does not stretch them.
 */
#include "flow/UITransition.h"

#include "core/GameManager.h"
#include "flow/GameFlow.h"
#include "flow/ImageFade.h"
#include "flow/UIManager.h"
#include "platform/assets/FieldCodec.h"
#include "platform/objects/GameObject.h"
#include "platform/routines/Tween.h"
#include "platform/ui/Image.h"

namespace {
constexpr double kCloseSeconds = 0.3;
constexpr double kHoldSeconds = 0.1;
constexpr double kOpenSeconds = 0.7;
constexpr double kStateOpenSeconds = 0.3;
}  // namespace

void UITransition::Reflect(engine::FieldList<UITransition>& f) {
  f.Field("background", &UITransition::background);
}

void UITransition::StartTransition(bool retry, float delay) {
  StartCoroutine(_StartTransition(delay, retry));
}

void UITransition::StartTransition(float delay, bool retry) {
  StartCoroutine(_StartTransition(retry, delay));
}

void UITransition::StartTransition(UISTATE state) {
  StartCoroutine(_StartTransition(state));
}

void UITransition::Fade(float alpha, double seconds, bool hideAfter, bool startPlay) {
  engine::Image* image = background.get();
  if (!image) {
    if (hideAfter) gameObject().SetActive(false);
    return;
  }
  engine::Tween& tween = ImageFade::To(*image, alpha, seconds).SetUpdate(true);
  if (!hideAfter) return;
  engine::Ref<UITransition> self(this);
  // Play starts only once the curtain is fully open, and does so even if the curtain itself is
  // gone by then.
  tween.OnComplete([self, startPlay] {
    if (startPlay) GameManager::Instance()->IsGameplay = true;
    if (self) self->gameObject().SetActive(false);
  });
}

engine::Routine UITransition::Reload(float delay, UISTATE landing, bool startPlay) {
  co_await engine::WaitForSecondsRealtime{delay};
  Fade(1.f, kCloseSeconds, false, false);
  co_await engine::WaitForSecondsRealtime{kCloseSeconds};
  co_await GameFlow::LoadLevel(*GameManager::Instance());
  // A stage that could not be loaded leaves nothing to play: the menu it is.
  if (!GameManager::Instance()->levelController()) {
    landing = UISTATE::MENU;
    startPlay = false;
  }
  // Asked for while the curtain is still closed; the 0.1-second hold gives the pending state time
  // to be applied before the curtain opens.
  UIManager::Instance()->UIState(landing, 0);
  co_await engine::WaitForSecondsRealtime{kHoldSeconds};
  Fade(0.f, kOpenSeconds, true, startPlay);
}

// The argument order picks the overload: float first lands in the menu, bool first goes straight
// into play.
engine::Routine UITransition::_StartTransition(float delay, bool /*retry*/) {
  co_await Reload(delay, UISTATE::MENU, false);
}

engine::Routine UITransition::_StartTransition(bool /*retry*/, float delay) {
  co_await Reload(delay, UISTATE::INGAME, true);
}

// No level is loaded here: the curtain takes 0.3 seconds to close and 0.3 to open.
engine::Routine UITransition::_StartTransition(UISTATE state) {
  Fade(1.f, kCloseSeconds, false, false);
  co_await engine::WaitForSecondsRealtime{kCloseSeconds};
  UIManager::Instance()->UIState(state, 0);
  Fade(0.f, kStateOpenSeconds, true, false);
}
