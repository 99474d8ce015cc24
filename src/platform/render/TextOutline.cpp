#include "platform/render/TextOutline.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// A grid of bytes with nothing outside it.
struct Plane {
  glm::ivec2 size;
  std::vector<uint8_t> bytes;
  uint8_t* Row(int y) { return bytes.data() + static_cast<size_t>(y) * size.x; }
  const uint8_t* Row(int y) const { return bytes.data() + static_cast<size_t>(y) * size.x; }
};

// Raises every pixel of `to` to `from` shifted by (dx, dy), scaled by `weight` of 256.
void MaxShifted(Plane& to, const Plane& from, int dx, int dy, int weight) {
  const int x0 = std::max(0, -dx);
  const int x1 = std::min(to.size.x, to.size.x - dx);
  for (int y = std::max(0, -dy); y < std::min(to.size.y, to.size.y - dy); ++y) {
    uint8_t* out = to.Row(y);
    const uint8_t* in = from.Row(y + dy) + dx;
    for (int x = x0; x < x1; ++x) {
      out[x] = std::max(out[x], static_cast<uint8_t>(in[x] * weight >> 8));
    }
  }
}

// Half the width, in whole pixels, of the row `dy` away across the part of the ring's disc
// where the ring is solid; -1 where the row misses it.
int SolidHalfWidth(float solid, int dy) {
  const float left = solid * solid - static_cast<float>(dy * dy);
  return left < 0.f ? -1 : static_cast<int>(std::floor(std::sqrt(left)));
}

// The glyphs shifted by up to `width` in every way cover the ring; past that it fades out over
// one pixel, as a shift by a part of a pixel would.
// Its solid disc is taken row by row: each row's run of pixels is a running maximum along x,
// widened one pixel at a time, so wide rings stay cheap.
void GrowSolid(Plane& ring, const Plane& fill, float width, int reach) {
  const float solid = width;
  Plane run = fill;
  const int widest = SolidHalfWidth(solid, 0);
  for (int half = 0; half <= widest; ++half) {
    if (half > 0) {
      for (int y = 0; y < run.size.y; ++y) {
        uint8_t* out = run.Row(y);
        const uint8_t* in = fill.Row(y);
        for (int x = 0; x < run.size.x; ++x) {
          if (x >= half) out[x] = std::max(out[x], in[x - half]);
          if (x + half < run.size.x) out[x] = std::max(out[x], in[x + half]);
        }
      }
    }
    for (int dy = -reach; dy <= reach; ++dy) {
      if (SolidHalfWidth(solid, dy) == half) MaxShifted(ring, run, 0, dy, 256);
    }
  }
}

void GrowSoftEdge(Plane& ring, const Plane& fill, float width, int reach) {
  for (int dy = -reach; dy <= reach; ++dy) {
    const int solidHalf = SolidHalfWidth(width, dy);
    for (int dx = -reach; dx <= reach; ++dx) {
      if (std::abs(dx) <= solidHalf) continue;
      const float r = std::hypot(static_cast<float>(dx), static_cast<float>(dy));
      const int weight =
          static_cast<int>(std::lround(256.f * std::clamp(width + 1.f - r, 0.f, 1.f)));
      if (weight > 0) MaxShifted(ring, fill, dx, dy, weight);
    }
  }
}

}  // namespace

float TextOutline::Width(int pixelSize) {
  return std::max(1.5f, 0.06f * static_cast<float>(pixelSize));
}

int TextOutline::Reach(float width) {
  return static_cast<int>(std::ceil(width)) + 1;
}

std::vector<uint8_t> TextOutline::Build(const std::vector<uint8_t>& coverage, glm::ivec2 size,
                                        float width) {
  const int reach = Reach(width);
  Plane fill{size + 2 * reach, {}};
  fill.bytes.assign(static_cast<size_t>(fill.size.x) * fill.size.y, 0);
  for (int y = 0; y < size.y; ++y) {
    const auto row = coverage.begin() + static_cast<std::ptrdiff_t>(y) * size.x;
    std::copy(row, row + size.x, fill.Row(y + reach) + reach);
  }
  Plane ring = fill;
  GrowSolid(ring, fill, width, reach);
  GrowSoftEdge(ring, fill, width, reach);
  std::vector<uint8_t> out(fill.bytes.size() * 2);
  for (size_t i = 0; i < fill.bytes.size(); ++i) {
    out[2 * i] = fill.bytes[i];
    out[2 * i + 1] = ring.bytes[i];
  }
  return out;
}

}  // namespace engine
