#include "platform/render/Letterbox.h"

#include <algorithm>
#include <cmath>

namespace engine {

Letterbox Letterbox::Fit(glm::ivec2 render, glm::ivec2 drawable) {
  render = glm::max(render, glm::ivec2(1));
  drawable = glm::max(drawable, glm::ivec2(1));
  Letterbox box;
  box.render = render;
  // Compare aspects exactly, in integers, so an exact fit leaves no one-pixel bar.
  const long long wide = static_cast<long long>(drawable.x) * render.y;
  const long long tall = static_cast<long long>(drawable.y) * render.x;
  if (wide > tall) {
    box.height = drawable.y;
    box.width = std::max(
        1, static_cast<int>(std::lround(static_cast<double>(drawable.y) * render.x / render.y)));
  } else {
    box.width = drawable.x;
    box.height = std::max(
        1, static_cast<int>(std::lround(static_cast<double>(drawable.x) * render.y / render.x)));
  }
  box.x = (drawable.x - box.width) / 2;
  box.y = (drawable.y - box.height) / 2;
  return box;
}

glm::vec2 Letterbox::ToRender(glm::vec2 point, glm::vec2 window, glm::vec2 drawable) const {
  window = glm::max(window, glm::vec2(1.f));
  const glm::vec2 pixel = point * (drawable / window);
  // Flip to bottom-left: a point at the window's top edge is at drawable.y.
  const glm::vec2 up(pixel.x, drawable.y - pixel.y);
  const glm::vec2 inFrame = (up - glm::vec2(x, y)) / glm::vec2(width, height);
  return inFrame * glm::vec2(render);
}

glm::vec2 Letterbox::FromRender(glm::vec2 p, glm::vec2 window, glm::vec2 drawable) const {
  drawable = glm::max(drawable, glm::vec2(1.f));
  const glm::vec2 up = p / glm::vec2(render) * glm::vec2(width, height) + glm::vec2(x, y);
  const glm::vec2 pixel(up.x, drawable.y - up.y);
  return pixel * (window / drawable);
}

bool Letterbox::OnFrame(glm::vec2 p) const {
  return p.x >= 0.f && p.y >= 0.f && p.x < static_cast<float>(render.x) &&
         p.y < static_cast<float>(render.y);
}

}  // namespace engine
