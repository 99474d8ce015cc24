#pragma once

#include <glm/glm.hpp>

namespace engine {

// Where a frame rendered at one size shows in a window of another: the largest rect of the
// frame's aspect that fits, centred, with bars on the two other sides.
struct Letterbox {
  // In drawable pixels, origin bottom-left (as GL viewports are).
  int x = 0;
  int y = 0;
  int width = 1;
  int height = 1;
  glm::ivec2 render{1, 1};

  // Sizes below one pixel count as one.
  static Letterbox Fit(glm::ivec2 render, glm::ivec2 drawable);

  // A point of the window (window units, origin top-left, as the window reports the mouse) in
  // render pixels (origin bottom-left). `window` is the window's size in the same units and
  // `drawable` its size in pixels, which differ on high-density screens.
  glm::vec2 ToRender(glm::vec2 point, glm::vec2 window, glm::vec2 drawable) const;
  // The inverse: where a render pixel shows in the window, in window units from the top-left.
  glm::vec2 FromRender(glm::vec2 renderPoint, glm::vec2 window, glm::vec2 drawable) const;
  // Whether a render point lies on the frame rather than on a bar.
  bool OnFrame(glm::vec2 renderPoint) const;
};

}  // namespace engine
