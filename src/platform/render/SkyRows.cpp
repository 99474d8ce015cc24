#include "platform/render/SkyRows.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/render/PrimitiveMesh.h"

namespace engine {
namespace {

// How far inside a floor a pixel centre must lie, in pixels: well past rounding of the
// corners here and in the GL, which snaps them to 1/256 of a pixel.
constexpr float kMargin = 1.f / 128.f;

using ClipCorners = std::vector<glm::vec4>;

// The part of a polygon in clip space on the side of a plane where `side` is not negative.
ClipCorners ClipBy(const ClipCorners& in, float (*side)(const glm::vec4&)) {
  ClipCorners out;
  for (size_t i = 0; i < in.size(); ++i) {
    const glm::vec4& a = in[i];
    const glm::vec4& b = in[(i + 1) % in.size()];
    const float sa = side(a);
    const float sb = side(b);
    if (sa >= 0.f) out.push_back(a);
    if ((sa >= 0.f) != (sb >= 0.f)) out.push_back(a + (b - a) * (sa / (sa - sb)));
  }
  return out;
}

// The span of x where a convex outline crosses the line at height `y`; empty (low > high)
// where it does not.
std::pair<float, float> SpanAt(const std::vector<glm::vec2>& outline, float y) {
  float low = INFINITY;
  float high = -INFINITY;
  for (size_t i = 0; i < outline.size(); ++i) {
    const glm::vec2& a = outline[i];
    const glm::vec2& b = outline[(i + 1) % outline.size()];
    if ((a.y <= y) == (b.y <= y)) continue;
    const float x = a.x + (b.x - a.x) * ((y - a.y) / (b.y - a.y));
    low = std::min(low, x);
    high = std::max(high, x);
  }
  return {low, high};
}

}  // namespace

void SkyRows::Begin(const glm::mat4& viewProjection, glm::vec2 screen) {
  viewProjection_ = viewProjection;
  screen_ = screen;
  models_.clear();
}

void SkyRows::AddFloor(const glm::mat4& model) {
  models_.push_back(model);
}

int SkyRows::FirstUncovered(int from) {
  if (from == lastFrom_ && screen_ == lastScreen_ && viewProjection_ == lastViewProjection_ &&
      models_ == lastModels_) {
    return lastAnswer_;
  }
  floors_.clear();
  for (const glm::mat4& model : models_) AddOutline(model);
  int row = std::max(from, 0);
  const int rows = static_cast<int>(screen_.y);
  while (row < rows && Covered(row)) ++row;
  lastFrom_ = from;
  lastScreen_ = screen_;
  lastViewProjection_ = viewProjection_;
  lastModels_ = models_;
  lastAnswer_ = row;
  return row;
}

void SkyRows::AddOutline(const glm::mat4& model) {
  ClipCorners corners;
  constexpr float h = kPlaneHalfSize;
  for (const glm::vec2 at :
       {glm::vec2(-h, -h), glm::vec2(h, -h), glm::vec2(h, h), glm::vec2(-h, h)}) {
    corners.push_back(viewProjection_ * model * glm::vec4(at.x, 0.f, at.y, 1.f));
  }
  // What lies before the near plane or past the far one is not drawn.
  corners = ClipBy(corners, [](const glm::vec4& c) { return c.z + c.w; });
  corners = ClipBy(corners, [](const glm::vec4& c) { return c.w - c.z; });
  if (corners.size() < 3) return;
  std::vector<glm::vec2> outline;
  for (const glm::vec4& c : corners) {
    if (!(c.w > 0.f)) return;
    outline.push_back((glm::vec2(c) / c.w * 0.5f + 0.5f) * screen_);
  }
  floors_.push_back(std::move(outline));
}

// Every pixel centre of the row, with a square of the margin round it, inside some floor.
bool SkyRows::Covered(int row) const {
  const float y = static_cast<float>(row) + 0.5f;
  std::vector<std::pair<float, float>>& spans = spans_;
  spans.clear();
  for (const std::vector<glm::vec2>& floor : floors_) {
    const auto below = SpanAt(floor, y - kMargin);
    const auto above = SpanAt(floor, y + kMargin);
    const float low = std::max(below.first, above.first) + kMargin;
    const float high = std::min(below.second, above.second) - kMargin;
    if (low <= high) spans.emplace_back(low, high);
  }
  std::sort(spans.begin(), spans.end());
  // The first pixel whose centre no span holds yet.
  int next = 0;
  const int width = static_cast<int>(screen_.x);
  for (const auto& [low, high] : spans) {
    if (std::ceil(low - 0.5f) > static_cast<float>(next)) return false;
    next = std::max(next, static_cast<int>(std::floor(high - 0.5f)) + 1);
    if (next >= width) return true;
  }
  return next >= width;
}

}  // namespace engine
