/*
 * Animates the loading screen with two coroutines and a tween. Awake starts the endless caption
 * cycle and empties the bar, AddLoadingBar moves the bar forward, and FadeAnimation closes the
 * screen and deactivates its object.
 */
#include "flow/UILoading.h"

#include <array>

#include "platform/animation/Animator.h"
#include "platform/animation/Tweens.h"
#include "platform/assets/FieldCodec.h"
#include "platform/objects/GameObject.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace {
constexpr float kBarSeconds = 0.3f;
constexpr double kCaptionSeconds = 0.75;
constexpr double kCloseSeconds = 0.67;
}  // namespace

void UILoading::Reflect(engine::FieldList<UILoading>& f) {
  f.Field("loading", &UILoading::loading).Field("loadingBar", &UILoading::loadingBar);
}

void UILoading::Awake() {
  anim = GetComponent<engine::Animator>();
  StartCoroutine(LoadingText());
  if (engine::Slider* bar = loadingBar.get()) bar->set_value(0);
}

void UILoading::AddLoadingBar(float value) {
  // The total grows even when there is no bar to show it.
  currValue += value;
  engine::Slider* bar = loadingBar.get();
  if (!bar) return;
  engine::Tweens::Float(
      *bar, [bar] { return bar->value(); }, [bar](float v) { bar->set_value(v); },
      currValue + value, kBarSeconds);
}

void UILoading::FadeAnimation() {
  StartCoroutine(_FadeAnimation());
}

engine::Routine UILoading::LoadingText() {
  static constexpr std::array<const char*, 4> kCaptions = {"Loading", "Loading.", "Loading..",
                                                           "Loading..."};
  // The dots cycle for as long as the screen shows; hiding it ends the routine.
  for (;;) {
    for (const char* caption : kCaptions) {
      if (engine::Text* text = loading.get()) text->text = caption;
      // Four captions of 0.75 s make one round last 3 s.
      co_await engine::WaitForSeconds{kCaptionSeconds};
    }
  }
}

engine::Routine UILoading::_FadeAnimation() {
  if (engine::Animator* animator = anim.get()) animator->Play("Close");
  // Leaves "Close" time to play; deactivating the object at once would cut it off.
  co_await engine::WaitForSeconds{kCloseSeconds};
  gameObject().SetActive(false);
}
