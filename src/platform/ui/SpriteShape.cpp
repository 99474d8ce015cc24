/*
 * Draws the built-in shapes from signed distances, without any image data. SpriteCoverage shifts
 * (u, v) so the centre is 0, Distance picks the formula for the shape, and the result becomes
 * coverage through a ramp one pixel wide. One name table serves lookups in both directions.
 */
#include "platform/ui/SpriteShape.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/glm.hpp>
#include <span>

namespace engine {
namespace {

constexpr std::array<std::pair<std::string_view, SpriteShape>, 7> kNames = {{
    {"square", SpriteShape::Square},
    {"circle", SpriteShape::Circle},
    {"ring", SpriteShape::Ring},
    {"roundedRect", SpriteShape::RoundedRect},
    {"coin", SpriteShape::Coin},
    {"star", SpriteShape::Star},
    {"arrow", SpriteShape::Arrow},
}};

// Signed distances, negative inside, in the rect's (u, v) units with the centre at 0.
float Box(glm::vec2 p, glm::vec2 half) {
  // q is how far the point lies past each pair of sides. Outside, its positive parts give the
  // distance to the edge or corner; inside, the larger negative part gives the nearest side.
  glm::vec2 q = glm::abs(p) - half;
  return glm::length(glm::max(q, 0.f)) + std::min(std::max(q.x, q.y), 0.f);
}

float RoundedBox(glm::vec2 p, glm::vec2 half, float radius) {
  // Shrinking the box and taking the radius off the distance rounds the corners while the outer
  // extent stays the same.
  return Box(p, half - radius) - radius;
}

// Exact for any simple polygon, convex or not.
float Polygon(glm::vec2 p, std::span<const glm::vec2> v) {
  // d holds a squared distance until the end, so only one square root is needed.
  float d = glm::dot(p - v[0], p - v[0]);
  float sign = 1.f;
  for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
    glm::vec2 e = v[j] - v[i];
    glm::vec2 w = p - v[i];
    // The clamp keeps the nearest point on the edge itself, not on the endless line through it.
    glm::vec2 b = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.f, 1.f);
    d = std::min(d, glm::dot(b, b));
    bool c1 = p.y >= v[i].y;
    bool c2 = p.y < v[j].y;
    bool c3 = e.x * w.y > e.y * w.x;
    // Flips the sign for each edge crossed on one side of the point at its height; an odd number
    // of crossings means inside and leaves it negative.
    if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) sign = -sign;
  }
  return sign * std::sqrt(d);
}

const std::array<glm::vec2, 10>& StarPoints() {
  static const std::array<glm::vec2, 10> points = [] {
    std::array<glm::vec2, 10> out{};
    // The inner radius of a regular five-pointed star.
    constexpr float kInner = 0.5f * 0.381966f;
    for (int k = 0; k < 10; ++k) {
      float angle = glm::radians(90.f + 36.f * static_cast<float>(k));
      // Even k are the tips, starting straight up at 90 degrees; odd k are the inner corners
      // between them.
      float r = k % 2 == 0 ? 0.5f : kInner;
      out[static_cast<size_t>(k)] = r * glm::vec2(std::cos(angle), std::sin(angle));
    }
    return out;
  }();
  return points;
}

constexpr std::array<glm::vec2, 7> kArrow = {{
    {-0.2f, -0.5f},
    {0.2f, -0.5f},
    {0.2f, 0.f},
    {0.5f, 0.f},
    {0.f, 0.5f},
    {-0.5f, 0.f},
    {-0.2f, 0.f},
}};

float Distance(SpriteShape shape, glm::vec2 p) {
  switch (shape) {
    case SpriteShape::Square:
      return Box(p, glm::vec2(0.5f));
    case SpriteShape::Circle:
      return glm::length(p) - 0.5f;
    case SpriteShape::Ring:
      // Covers radii from 0.3 to 0.5.
      return std::abs(glm::length(p) - 0.4f) - 0.1f;
    case SpriteShape::RoundedRect:
      return RoundedBox(p, glm::vec2(0.5f), 0.2f);
    case SpriteShape::Coin: {
      // A disc with an engraved rim line.
      float disc = glm::length(p) - 0.5f;
      float groove = std::abs(glm::length(p) - 0.38f) - 0.02f;
      // Taking the larger of the disc and the negated groove cuts the groove out, leaving radii
      // 0.36 to 0.40 empty.
      return std::max(disc, -groove);
    }
    case SpriteShape::Star:
      return Polygon(p, StarPoints());
    case SpriteShape::Arrow:
      return Polygon(p, kArrow);
  }
  return 1.f;
}

}  // namespace

bool ParseSpriteShape(std::string_view name, SpriteShape& out) {
  for (const auto& [n, shape] : kNames) {
    if (n == name) {
      out = shape;
      return true;
    }
  }
  return false;
}

std::string_view SpriteShapeName(SpriteShape shape) {
  for (const auto& [n, s] : kNames) {
    if (s == shape) return n;
  }
  return "square";
}

// With pixelSize 0.01, a distance of -0.005 gives 1, 0 gives 0.5 and 0.005 gives 0.
float SpriteCoverage(SpriteShape shape, float u, float v, float pixelSize) {
  if (!std::isfinite(u) || !std::isfinite(v)) return 0.f;
  float d = Distance(shape, glm::vec2(u, v) - 0.5f);
  // Without a usable pixel size, NaN included, the edge is hard and the boundary counts as
  // covered.
  if (!(pixelSize > 0.f) || !std::isfinite(pixelSize)) return d <= 0.f ? 1.f : 0.f;
  // A one-pixel ramp centred on the edge.
  return std::clamp(0.5f - d / pixelSize, 0.f, 1.f);
}

}  // namespace engine
