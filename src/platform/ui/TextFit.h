#pragma once

#include <functional>
#include <glm/glm.hpp>
#include <string_view>

#include "platform/ui/Rect.h"
#include "platform/ui/Text.h"

namespace engine {

// Shrinks a text until it fits its rect: a title longer than its box on a narrow screen is
// drawn smaller rather than cut off or wrapped out of the box.
class TextFit {
 public:
  // Pixels (width, height) the text covers at a pixel size, broken to a wrap width.
  using Measure = std::function<glm::ivec2(std::string_view text, int pixels, int wrap)>;
  static constexpr int kMinPixels = 6;

  struct Fitted {
    int pixels = 0;
    int wrap = 0;
    glm::ivec2 size{0, 0};  // pixels
    Rect block;             // where the glyphs go, in the rect's units
  };

  // `rect` in canvas units, `canvasScale` pixels per canvas unit.
  static Fitted Fit(const Text& text, const Rect& rect, float canvasScale, const Measure& measure);
};

}  // namespace engine
