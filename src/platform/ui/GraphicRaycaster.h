#pragma once

#include <glm/glm.hpp>

namespace engine {

class Canvas;
class Graphic;

// Finds the UI graphic a press lands on: the topmost raycast target (the last one drawn)
// whose screen rect holds the point, on an active object of an active canvas. Children draw
// above their parent, later siblings above earlier ones, higher-ordered canvases above lower
// ones. Walks only the canvases' own subtrees, skipping inactive branches.
class GraphicRaycaster {
 public:
  static Graphic* Raycast(glm::vec2 screenPoint);
  static Graphic* Raycast(Canvas& canvas, glm::vec2 screenPoint);
};

}  // namespace engine
