#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

namespace engine {

// The dark ring that lets a light text read on sky, wall and ground alike, made once with the
// text's texture: the glyphs' coverage grown by the ring's width in every direction.
class TextOutline {
 public:
  // Pixels wide, for a text drawn at `pixelSize`.
  static float Width(int pixelSize);
  // Pixels the ring reaches past the glyphs, its soft outer edge included.
  static int Reach(float width);

  // From the glyphs' coverage (one byte a pixel, `size` pixels, top row first), an image
  // `Reach(width)` pixels larger on every side, two bytes a pixel: the glyphs' coverage, then
  // the coverage of the glyphs and their ring together.
  static std::vector<uint8_t> Build(const std::vector<uint8_t>& coverage, glm::ivec2 size,
                                    float width);
};

}  // namespace engine
