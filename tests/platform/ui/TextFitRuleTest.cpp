#include <gtest/gtest.h>

#include <string_view>

#include "platform/ui/TextFit.h"

namespace {

using engine::Rect;
using engine::Text;
using engine::TextFit;

// A font whose every character is half as wide as the pixel size and whose lines are as tall
// as it, breaking at spaces only when `wrap` is passed.
glm::ivec2 FakeMeasure(std::string_view text, int pixels, int wrap) {
  const int wide = static_cast<int>(text.size()) * pixels / 2;
  if (wrap > 0 && wide > wrap && text.find(' ') != std::string_view::npos) {
    return {std::max(wrap, wide / 2), 2 * pixels};
  }
  return {wide, pixels};
}

TEST(TextFitRuleTest, ShrinksToTheBoxAndNoFurther) {
  const struct {
    const char* text;
    int fontSize;
    Rect box;
    int pixels;  // what comes out
  } cases[] = {
      {"PLAY", 40, {0, 0, 200, 60}, 40},             // fits as it is
      {"POSEWALLTITLE", 80, {0, 0, 260, 100}, 40},   // one word too wide: by the width
      {"LEVEL COMPLETE!", 60, {0, 0, 300, 70}, 35},  // wraps to two lines too tall: smaller
  };
  for (const auto& c : cases) {
    Text text;
    text.text = c.text;
    text.fontSize = c.fontSize;
    const TextFit::Fitted fit = TextFit::Fit(text, c.box, 1.f, FakeMeasure);
    EXPECT_EQ(fit.pixels, c.pixels) << c.text;
    EXPECT_LE(fit.block.width, c.box.width) << c.text;
    EXPECT_LE(fit.block.height, c.box.height) << c.text;
    EXPECT_GE(fit.block.x, c.box.x) << c.text;
    EXPECT_GE(fit.block.y, c.box.y) << c.text;
  }
}

TEST(TextFitRuleTest, TheBlockSitsByTheAlignmentInCanvasUnits) {
  Text text;
  text.text = "AB";
  text.fontSize = 20;
  text.alignment = engine::TextAlignment::MiddleCenter;
  // Two pixels a canvas unit: 40 pixels make a block 20 x 20 units wide, 10 tall.
  const TextFit::Fitted fit = TextFit::Fit(text, {10, 10, 100, 50}, 2.f, FakeMeasure);
  EXPECT_EQ(fit.pixels, 40);
  EXPECT_FLOAT_EQ(fit.block.width, 20.f);
  EXPECT_FLOAT_EQ(fit.block.height, 20.f);
  EXPECT_FLOAT_EQ(fit.block.x, 10.f + 40.f);
  EXPECT_FLOAT_EQ(fit.block.y, 10.f + 15.f);
}

}  // namespace
