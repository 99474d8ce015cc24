#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/render/TextOutline.h"

namespace engine {
namespace {

// A glyph-like mark of full coverage on nothing: the pixels `Inside` says, in a `size` image.
struct OutlineCase {
  std::string name;
  glm::ivec2 size;
  float width;
  bool (*inside)(int x, int y);
};

bool Dot(int x, int y) {
  return x == 9 && y == 7;
}
bool Bar(int x, int y) {
  return x >= 4 && x < 30 && y >= 6 && y < 9;
}
bool Ring(int x, int y) {
  const float r = std::hypot(static_cast<float>(x) - 20.f, static_cast<float>(y) - 20.f);
  return r >= 8.f && r < 11.f;
}

class TextOutlineTest : public ::testing::TestWithParam<OutlineCase> {};

// The ring is whole within its width of the glyphs, gone a pixel beyond, and the glyphs keep
// their own coverage, all in an image grown to hold the ring.
TEST_P(TextOutlineTest, CoversAroundTheGlyphsAndNothingFarFromThem) {
  const OutlineCase& c = GetParam();
  std::vector<uint8_t> coverage(static_cast<size_t>(c.size.x) * c.size.y, 0);
  for (int y = 0; y < c.size.y; ++y) {
    for (int x = 0; x < c.size.x; ++x) coverage[y * c.size.x + x] = c.inside(x, y) ? 255 : 0;
  }
  const int reach = TextOutline::Reach(c.width);
  ASSERT_GE(static_cast<float>(reach), c.width + 1.f);
  const glm::ivec2 grown = c.size + 2 * reach;
  const std::vector<uint8_t> out = TextOutline::Build(coverage, c.size, c.width);
  ASSERT_EQ(out.size(), static_cast<size_t>(grown.x) * grown.y * 2);
  int whole = 0;
  for (int y = 0; y < grown.y; ++y) {
    for (int x = 0; x < grown.x; ++x) {
      float nearest = 1e9f;
      for (int gy = 0; gy < c.size.y; ++gy) {
        for (int gx = 0; gx < c.size.x; ++gx) {
          if (!c.inside(gx, gy)) continue;
          nearest = std::min(nearest, std::hypot(static_cast<float>(gx + reach - x),
                                                 static_cast<float>(gy + reach - y)));
        }
      }
      const size_t i = (static_cast<size_t>(y) * grown.x + x) * 2;
      const std::string at = "at " + std::to_string(x) + "," + std::to_string(y);
      EXPECT_EQ(out[i], nearest == 0.f ? 255 : 0) << at;
      if (nearest <= c.width) {
        EXPECT_EQ(out[i + 1], 255) << at;
        whole += nearest > 0.f;
      } else if (nearest >= c.width + 1.f) {
        EXPECT_EQ(out[i + 1], 0) << at;
      } else {
        EXPECT_LT(out[i + 1], 255) << at;
      }
    }
  }
  EXPECT_GT(whole, 0);
}

INSTANTIATE_TEST_SUITE_P(Marks, TextOutlineTest,
                         ::testing::Values(OutlineCase{"ThinDot", {16, 14}, 1.5f, Dot},
                                           OutlineCase{"WideDot", {16, 14}, 4.2f, Dot},
                                           OutlineCase{"ThinBar", {34, 15}, 1.5f, Bar},
                                           OutlineCase{"WideBar", {34, 15}, 6.f, Bar},
                                           OutlineCase{"Hoop", {40, 40}, 2.5f, Ring}),
                         [](const ::testing::TestParamInfo<OutlineCase>& p) {
                           return p.param.name;
                         });

TEST(TextOutline, IsWiderForLargerTextsButNeverThinnerThanAPixelAndAHalf) {
  EXPECT_FLOAT_EQ(TextOutline::Width(8), 1.5f);
  EXPECT_FLOAT_EQ(TextOutline::Width(100), 6.f);
  EXPECT_GT(TextOutline::Width(200), TextOutline::Width(100));
}

}  // namespace
}  // namespace engine
