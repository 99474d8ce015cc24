#pragma once

#include "flow/UISTATE.h"
#include "platform/objects/Component.h"
#include "platform/objects/FieldList.h"
#include "platform/objects/Ref.h"
#include "platform/routines/Routine.h"

namespace engine {
class Image;
}  // namespace engine

// The curtain that hides a level reload: it fades in, reloads the level, switches the screen
// behind it and fades out again, all on real time.
class UITransition : public engine::Component {
 public:
  static constexpr const char* kTypeName = "UITransition";
  engine::Ref<engine::Image> background;

  // Starters on the curtain itself; the screen controller starts the routines directly.
  void StartTransition(bool retry, float delay);
  void StartTransition(float delay, bool retry);
  void StartTransition(UISTATE state);

  // Reloads the level and ends in the menu. `retry` changes nothing: both reload alike.
  engine::Routine _StartTransition(float delay, bool retry);
  // Reloads the level and ends in play, which starts once the curtain has gone.
  engine::Routine _StartTransition(bool retry, float delay);
  // Switches to `state` behind the curtain, without a reload.
  engine::Routine _StartTransition(UISTATE state);

  static void Reflect(engine::FieldList<UITransition>& f);

 private:
  engine::Routine Reload(float delay, UISTATE landing, bool startPlay);
  // Fades the curtain to `alpha` on real time; `hideAfter` hides it once the fade is done.
  void Fade(float alpha, double seconds, bool hideAfter, bool startPlay);
};
