#pragma once

#include <glm/glm.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Rect.h"
#include "platform/ui/TextFit.h"

namespace engine {

// A visible widget as the end-of-run dump lists it.
struct WidgetInfo {
  // From its screen's root: the names from the object directly under the canvas down to the
  // widget's own, joined by '/'.
  std::string path;
  // "text", "button", "toggle" or "slider".
  std::string kind;
  // Screen pixels from the bottom-left.
  Rect rect;
  // Texts' strings and buttons' captions (the first text at or below the button).
  std::optional<std::string> text;
  // Texts: the screen pixels their drawn glyphs cover, shrunk to fit as they are drawn.
  std::optional<Rect> ink;
  // Texts: the fill colour, RGBA from 0 to 1.
  std::optional<glm::vec4> color;
  std::optional<bool> on;            // toggles
  std::optional<float> value;        // sliders
  std::optional<bool> interactable;  // buttons, toggles, sliders
};

// Every text (with alpha above 0), button, toggle and slider on an active, enabled component
// of an active object under an active canvas; canvases bottom first, then draw order. With a
// measure, texts also say where their glyphs go.
std::vector<WidgetInfo> CollectVisibleWidgets(const TextFit::Measure* measure = nullptr);

}  // namespace engine
