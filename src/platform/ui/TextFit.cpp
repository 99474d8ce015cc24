/*
 * Finds a pixel size at which a text fits its rect by measuring, shrinking and measuring again,
 * then positions the measured block by the alignment. Measuring is done in pixels while the rect
 * and the block are in canvas units, so canvasScale is multiplied in first and divided out at the
 * end.
 */
#include "platform/ui/TextFit.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/TextLayout.h"

namespace engine {

TextFit::Fitted TextFit::Fit(const Text& text, const Rect& rect, float canvasScale,
                             const Measure& measure) {
  Fitted out;
  if (text.text.empty() || !(canvasScale > 0.f)) return out;
  out.pixels = static_cast<int>(std::lround(static_cast<float>(text.fontSize) * canvasScale));
  out.wrap = static_cast<int>(std::floor(std::max(rect.width, 0.f) * canvasScale));
  if (out.pixels <= 0) return out;
  const float roomX = std::max(rect.width, 0.f) * canvasScale;
  const float roomY = std::max(rect.height, 0.f) * canvasScale;
  // Each try shrinks by what overflowed; wrapping may change with the size, so try again.
  for (int attempt = 0; attempt < 8; ++attempt) {
    out.size = measure(text.text, out.pixels, out.wrap);
    const float over = std::max({static_cast<float>(out.size.x) / std::max(roomX, 1.f),
                                 static_cast<float>(out.size.y) / std::max(roomY, 1.f), 0.f});
    if (over <= 1.f || out.pixels <= kMinPixels) break;
    // At 30 pixels, an overflow of 1.5 gives 20. The next line takes off at least one pixel, so
    // rounding cannot stall the loop.
    const int smaller = static_cast<int>(std::floor(static_cast<float>(out.pixels) / over));
    out.pixels = std::max(kMinPixels, std::min(smaller, out.pixels - 1));
  }
  const float w = static_cast<float>(out.size.x) / canvasScale;
  const float h = static_cast<float>(out.size.y) / canvasScale;
  out.block = {rect.x + TextLayout::LineOffset(text.alignment, w, rect.width),
               rect.y + TextLayout::BlockOffset(text.alignment, h, rect.height), w, h};
  return out;
}

}  // namespace engine
