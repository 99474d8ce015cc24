/*
 * Checks the shapes that images can draw without a picture file, and how an Image picks one from
 * its sprite name. SpriteCoverage is probed at single points: well inside or outside a shape, on
 * its outline, and with unusable input. The name tests cover the parser by itself, then Image,
 * which falls back to a square with a warning when the parser knows no such name.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestContext.h"
#include "platform/ui/Image.h"
#include "platform/ui/SpriteShape.h"

namespace engine {
namespace {

using testing::TestContext;

// u and v run from 0 to 1 across the shape's box. Points beyond it are allowed, such as the
// square's probe at u = 1.2.
struct Probe {
  SpriteShape shape;
  float u;
  float v;
};

// Tells the probes apart in failure output, for example "ring at (0.500000, 0.900000)".
std::string Describe(const Probe& p) {
  return std::string(SpriteShapeName(p.shape)) + " at (" + std::to_string(p.u) + ", " +
         std::to_string(p.v) + ")";
}

// Well inside or well outside at a 1/200 pixel, so the ramp is far away.
const std::vector<Probe> kInside = {
    {SpriteShape::Square, 0.5f, 0.5f},      {SpriteShape::Square, 0.02f, 0.98f},
    {SpriteShape::Circle, 0.5f, 0.5f},      {SpriteShape::Circle, 0.85f, 0.5f},
    {SpriteShape::Ring, 0.5f, 0.9f},        {SpriteShape::RoundedRect, 0.5f, 0.03f},
    {SpriteShape::RoundedRect, 0.2f, 0.2f}, {SpriteShape::Coin, 0.5f, 0.5f},
    {SpriteShape::Coin, 0.5f, 0.95f},       {SpriteShape::Star, 0.5f, 0.5f},
    {SpriteShape::Star, 0.5f, 0.95f},       {SpriteShape::Arrow, 0.5f, 0.9f},
    {SpriteShape::Arrow, 0.5f, 0.1f},       {SpriteShape::Arrow, 0.1f, 0.52f},
};
// Some of these points lie within the outer outline: the ring's centre is its hole, and the coin
// at v = 0.88 is the gap between its face and its rim, both of which are probed as inside.
const std::vector<Probe> kOutside = {
    {SpriteShape::Square, 1.2f, 0.5f},        {SpriteShape::Circle, 0.05f, 0.05f},
    {SpriteShape::Ring, 0.5f, 0.5f},          {SpriteShape::Ring, 0.02f, 0.02f},
    {SpriteShape::RoundedRect, 0.01f, 0.01f}, {SpriteShape::Coin, 0.5f, 0.88f},
    {SpriteShape::Star, 0.05f, 0.95f},        {SpriteShape::Star, 0.5f, 0.02f},
    {SpriteShape::Arrow, 0.1f, 0.1f},         {SpriteShape::Arrow, 0.9f, 0.9f},
};

TEST(SpriteShapeTest, InsideIsFullyCoveredAndOutsideIsEmpty) {
  for (const Probe& p : kInside) {
    EXPECT_FLOAT_EQ(SpriteCoverage(p.shape, p.u, p.v, 1.f / 200), 1.f) << Describe(p);
  }
  for (const Probe& p : kOutside) {
    EXPECT_FLOAT_EQ(SpriteCoverage(p.shape, p.u, p.v, 1.f / 200), 0.f) << Describe(p);
  }
}

TEST(SpriteShapeTest, EdgesRampOverOnePixelAtAnySize) {
  // Points on the outline: half covered, and the ramp is one pixel wide whatever the size.
  const std::vector<Probe> edges = {
      {SpriteShape::Square, 1.f, 0.5f}, {SpriteShape::Circle, 1.f, 0.5f},
      {SpriteShape::Ring, 0.5f, 0.8f},  {SpriteShape::RoundedRect, 0.5f, 0.f},
      {SpriteShape::Star, 0.5f, 1.f},   {SpriteShape::Arrow, 0.3f, 0.25f},
  };
  for (float pixels : {16.f, 100.f, 2000.f}) {
    // The size of one pixel in u and v: 0.0625 for a shape drawn 16 pixels wide.
    float px = 1.f / pixels;
    for (const Probe& p : edges) {
      EXPECT_NEAR(SpriteCoverage(p.shape, p.u, p.v, px), 0.5f, 0.02f) << Describe(p);
    }
    // Half a pixel inside and outside the right edge of the circle.
    float in = SpriteCoverage(SpriteShape::Circle, 1.f - px * 0.25f, 0.5f, px);
    float out = SpriteCoverage(SpriteShape::Circle, 1.f + px * 0.25f, 0.5f, px);
    EXPECT_GT(in, 0.5f);
    EXPECT_LT(in, 1.f);
    EXPECT_LT(out, 0.5f);
    EXPECT_GT(out, 0.f);
    // A whole pixel from the outline the ramp must be over, so the values are exactly 1 and 0. At
    // 16 pixels these points are u = 0.9375 and u = 1.0625.
    EXPECT_FLOAT_EQ(SpriteCoverage(SpriteShape::Circle, 1.f - px, 0.5f, px), 1.f);
    EXPECT_FLOAT_EQ(SpriteCoverage(SpriteShape::Circle, 1.f + px, 0.5f, px), 0.f);
  }
}

// A zero or negative pixel size must still separate inside from outside. A NaN coordinate counts
// as outside; a NaN result would fail the comparison, since NaN equals nothing.
TEST(SpriteShapeTest, DegenerateInputsStayInRange) {
  EXPECT_FLOAT_EQ(SpriteCoverage(SpriteShape::Circle, 0.5f, 0.5f, 0.f), 1.f);
  EXPECT_FLOAT_EQ(SpriteCoverage(SpriteShape::Circle, 0.f, 0.f, -1.f), 0.f);
  EXPECT_FLOAT_EQ(SpriteCoverage(SpriteShape::Star, NAN, 0.5f, 0.01f), 0.f);
}

TEST(SpriteShapeTest, NamesRoundTrip) {
  for (const char* name : {"square", "circle", "ring", "roundedRect", "coin", "star", "arrow"}) {
    // Already the right answer for "square", so in that round the parser's return value is what
    // proves the match.
    SpriteShape shape = SpriteShape::Square;
    ASSERT_TRUE(ParseSpriteShape(name, shape)) << name;
    EXPECT_EQ(SpriteShapeName(shape), name);
  }
  SpriteShape shape = SpriteShape::Star;
  EXPECT_FALSE(ParseSpriteShape("hexagon", shape));
  // Names are case-sensitive.
  EXPECT_FALSE(ParseSpriteShape("Circle", shape));
}

TEST(ImageTest, UnknownSpriteWarnsAndDrawsASquare) {
  TestContext ctx;
  Image& image = ctx.Add<Image>("Badge");
  EXPECT_EQ(image.shape(), SpriteShape::Square);
  // Moves off the default first, so that the square after "hexagon" shows a real fallback and not
  // a value left unchanged.
  image.set_sprite("star");
  EXPECT_EQ(image.shape(), SpriteShape::Star);
  image.set_sprite("hexagon");
  EXPECT_EQ(image.shape(), SpriteShape::Square);
  EXPECT_TRUE(ctx.log().Contains(LogLevel::Warning, "\"Badge\""));
  EXPECT_TRUE(ctx.log().Contains(LogLevel::Warning, "\"hexagon\""));
}

TEST(ImageTest, AnAtNameIsAnImageAsset) {
  TestContext ctx;
  Image& image = ctx.Add<Image>("Icon");
  image.set_sprite("@Sprites/Coin");
  // The @ marks an asset and is not part of the path. The test writes no such file, and setting
  // the name logs no sprite warning.
  EXPECT_EQ(image.imagePath(), "Sprites/Coin");
  image.set_sprite("circle");
  // Choosing a built-in shape clears the path, so the two kinds of sprite do not linger side by
  // side.
  EXPECT_EQ(image.imagePath(), "");
  EXPECT_EQ(image.shape(), SpriteShape::Circle);
  EXPECT_EQ(ctx.log().Count(LogLevel::Warning, "sprite"), 0);
}

}  // namespace
}  // namespace engine
