/*
 * Registers the concrete UI component types with the engine it is given. A new widget type belongs
 * in this list too; the shared bases Graphic and PointerHandler are not registered, as they exist
 * to be derived from.
 */
#include "platform/ui/UiModule.h"

#include "platform/objects/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputBlocker.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

namespace engine {

void InstallUi(Engine& engine) {
  engine.types().Register<RectTransform>();
  engine.types().Register<Canvas>();
  engine.types().Register<Text>();
  engine.types().Register<Image>();
  engine.types().Register<Button>();
  engine.types().Register<Toggle>();
  engine.types().Register<Slider>();
  engine.types().Register<InputBlocker>();
}

}  // namespace engine
