#pragma once

#include <string_view>

namespace engine {

// The sprites an Image can draw without an image file.
enum class SpriteShape { Square, Circle, Ring, RoundedRect, Coin, Star, Arrow };

// False for a name that is no built-in shape.
bool ParseSpriteShape(std::string_view name, SpriteShape& out);
std::string_view SpriteShapeName(SpriteShape shape);

// How much of the pixel at (u, v) the shape covers, 0..1. (u, v) runs over the widget's rect
// from its bottom-left (0, 0) to its top-right (1, 1); `pixelSize` is one pixel's width in the
// same units (1 / width in pixels), so edges stay crisp and anti-aliased at any size. The star
// and the arrow point up.
float SpriteCoverage(SpriteShape shape, float u, float v, float pixelSize);

}  // namespace engine
