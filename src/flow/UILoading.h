#pragma once

#include "platform/objects/Component.h"
#include "platform/objects/FieldList.h"
#include "platform/objects/Ref.h"
#include "platform/routines/Routine.h"

namespace engine {
class Animator;
class Slider;
class Text;
}  // namespace engine

// The first screen: a caption cycling through "Loading" to "Loading..." and a bar that the
// start-up sequence advances; it closes with its "Close" animation.
class UILoading : public engine::Component {
 public:
  static constexpr const char* kTypeName = "UILoading";
  engine::Ref<engine::Text> loading;
  engine::Ref<engine::Slider> loadingBar;

  void Awake() override;

  // Adds `value` to the running total and heads the bar for the total plus one more step.
  void AddLoadingBar(float value);
  void FadeAnimation();
  engine::Routine LoadingText();
  engine::Routine _FadeAnimation();

  float runningTotal() const { return currValue; }

  static void Reflect(engine::FieldList<UILoading>& f);

 private:
  engine::Ref<engine::Animator> anim;
  float currValue = 0;
};
