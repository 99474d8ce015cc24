#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Text.h"

namespace engine {

// Where the lines of a Text go in its rect. Widths are in whatever unit `measure` returns.
class TextLayout {
 public:
  using Measure = std::function<float(std::string_view)>;

  // Breaks at every '\n', and between words wherever a line would grow wider than maxWidth; a
  // word wider than maxWidth keeps a line of its own. maxWidth <= 0 breaks only at '\n'. A
  // "\r\n" counts as one break; spaces inside a line are kept, the one a line breaks at is not.
  static std::vector<std::string> BreakLines(std::string_view text, float maxWidth,
                                             const Measure& measure);
  // How far from the left of a box `boxWidth` wide a line `width` wide starts.
  static float LineOffset(TextAlignment alignment, float width, float boxWidth);
  // How far from the bottom of a box `boxHeight` tall a block `height` tall starts.
  static float BlockOffset(TextAlignment alignment, float height, float boxHeight);
};

}  // namespace engine
