/*
 * Reflects through ReflectGraphic alone, adding no fields of its own.
 */
#include "platform/ui/InputBlocker.h"

#include "platform/assets/FieldCodec.h"

namespace engine {

void InputBlocker::Reflect(FieldList<InputBlocker>& f) {
  ReflectGraphic(f);
}

}  // namespace engine
