/*
 * Adds the string, font size and alignment to what ReflectGraphic lists for text.
 */
#include "platform/ui/Text.h"

#include "platform/assets/FieldCodec.h"

namespace engine {

void Text::Reflect(FieldList<Text>& f) {
  ReflectGraphic(f);
  f.Field("text", &Text::text)
      .Field("fontSize", &Text::fontSize)
      .Field("alignment", &Text::alignment);
}

}  // namespace engine
