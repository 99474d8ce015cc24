#include "platform/render/Occluder.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace engine {
namespace {

// How far behind the face, in world units, a thing must lie to count as hidden: clear of the
// depth buffer's rounding where the two meet.
constexpr float kBehindMargin = 0.01f;
// Pixels given up at each edge, for the rasterizer's rules at a triangle's edge.
constexpr float kEdgePixels = 1.f;

float Cross(glm::vec2 o, glm::vec2 a, glm::vec2 b) {
  return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

bool InsideConvex(const std::array<glm::vec2, 4>& quad, glm::vec2 p) {
  bool left = false;
  bool right = false;
  for (size_t i = 0; i < 4; ++i) {
    const float side = Cross(quad[i], quad[(i + 1) % 4], p);
    left = left || side < 0.f;
    right = right || side > 0.f;
  }
  return !(left && right);
}

// An upright box inside a convex quad: between the middle two of its corners on each axis,
// which fits every face seen nearly upright.
std::optional<Occluder::Box> InnerBox(const std::array<glm::vec2, 4>& quad) {
  std::array<float, 4> xs{};
  std::array<float, 4> ys{};
  for (size_t i = 0; i < 4; ++i) {
    xs[i] = quad[i].x;
    ys[i] = quad[i].y;
  }
  std::sort(xs.begin(), xs.end());
  std::sort(ys.begin(), ys.end());
  const Occluder::Box box{{xs[1] + kEdgePixels, ys[1] + kEdgePixels},
                          {xs[2] - kEdgePixels, ys[2] - kEdgePixels}};
  if (box.empty()) return std::nullopt;
  for (const glm::vec2 corner :
       {box.low, box.high, glm::vec2(box.low.x, box.high.y), glm::vec2(box.high.x, box.low.y)}) {
    if (!InsideConvex(quad, corner)) return std::nullopt;
  }
  return box;
}

std::optional<std::array<glm::vec2, 4>> ProjectRect(glm::vec2 low, glm::vec2 high, float z,
                                                    const glm::mat4& toClip, glm::vec2 screen) {
  std::array<glm::vec2, 4> quad{};
  const glm::vec2 corners[4] = {low, {high.x, low.y}, high, {low.x, high.y}};
  for (size_t i = 0; i < 4; ++i) {
    const auto p = Occluder::ToScreen(toClip, glm::vec3(corners[i], z), screen);
    if (!p) return std::nullopt;
    quad[i] = *p;
  }
  return quad;
}

Occluder::Box Join(const Occluder::Box& a, const Occluder::Box& b) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  return {glm::min(a.low, b.low), glm::max(a.high, b.high)};
}

}  // namespace

std::optional<glm::vec2> Occluder::ToScreen(const glm::mat4& viewProjection, const glm::vec3& world,
                                            glm::vec2 screen) {
  const glm::vec4 clip = viewProjection * glm::vec4(world, 1.f);
  if (!(clip.w > 1e-4f)) return std::nullopt;
  return (glm::vec2(clip) / clip.w * 0.5f + 0.5f) * screen;
}

std::optional<Occluder> Occluder::Project(const MeshAsset::Cover& cover, const glm::mat4& model,
                                          const glm::mat4& viewProjection, const glm::vec3& eye,
                                          glm::vec2 screen) {
  if (!cover.present) return std::nullopt;
  Occluder o;
  const glm::vec3 normal = glm::transpose(glm::inverse(glm::mat3(model))) * glm::vec3(0, 0, 1);
  if (!(glm::length(normal) > 1e-6f)) return std::nullopt;
  o.normal_ = glm::normalize(normal);
  o.offset_ = glm::dot(o.normal_, glm::vec3(model * glm::vec4(0.f, 0.f, cover.z, 1.f)));
  if (!(glm::dot(o.normal_, eye) - o.offset_ > kBehindMargin)) return std::nullopt;
  const glm::mat4 toClip = viewProjection * model;
  const auto solid = ProjectRect(cover.solidLow, cover.solidHigh, cover.z, toClip, screen);
  const auto open = ProjectRect(cover.openLow, cover.openHigh, cover.z, toClip, screen);
  if (!solid || !open) return std::nullopt;
  const auto inner = InnerBox(*solid);
  if (!inner) return std::nullopt;
  o.solid_ = *inner;
  glm::vec2 low = (*open)[0];
  glm::vec2 high = low;
  for (const glm::vec2 p : *open) {
    low = glm::min(low, p);
    high = glm::max(high, p);
  }
  o.openings_ = Box{low - kEdgePixels, high + kEdgePixels};
  return o;
}

bool Occluder::Behind(const glm::vec3 (&corners)[8]) const {
  return std::all_of(std::begin(corners), std::end(corners), [this](const glm::vec3& c) {
    return glm::dot(normal_, c) - offset_ < -kBehindMargin;
  });
}

Occluder::Box Occluder::Visible(const Box& box) const {
  if (box.empty()) return box;
  const Box& s = solid_;
  // The strips of `box` on each side of the solid box, then what the openings let through.
  Box out;
  if (box.low.x < s.low.x) out = Join(out, {box.low, {std::min(box.high.x, s.low.x), box.high.y}});
  if (box.high.x > s.high.x) {
    out = Join(out, {{std::max(box.low.x, s.high.x), box.low.y}, box.high});
  }
  if (box.low.y < s.low.y) out = Join(out, {box.low, {box.high.x, std::min(box.high.y, s.low.y)}});
  if (box.high.y > s.high.y) {
    out = Join(out, {{box.low.x, std::max(box.low.y, s.high.y)}, box.high});
  }
  const Box through{glm::max(box.low, openings_.low), glm::min(box.high, openings_.high)};
  return Join(out, through);
}

}  // namespace engine
