/*
 * Checks how a UI object's anchors, pivot, anchored position and size delta turn into a rectangle
 * in screen pixels. A test builds a context and a canvas, hangs objects under it with Place, then
 * compares screenRect with numbers worked out by hand. The default screen gives a canvas scale of
 * 1, so there reference units and pixels agree; tests with another screen multiply by the canvas
 * scale. The template tests reach the same layout from JSON, so the assets directory has to be in
 * the config before the context is built.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "TempAssets.h"
#include "TestContext.h"
#include "platform/assets/AssetStore.h"
#include "platform/assets/Objects.h"
#include "platform/assets/Template.h"
#include "platform/objects/EngineConfig.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiTestKit.h"

namespace engine {
namespace {

using testing::MakeCanvas;
using testing::Must;
using testing::TempAssets;
using testing::TestContext;

void ExpectRect(const Rect& actual, const Rect& expected, float eps = 1e-3f) {
  EXPECT_NEAR(actual.x, expected.x, eps);
  EXPECT_NEAR(actual.y, expected.y, eps);
  EXPECT_NEAR(actual.width, expected.width, eps);
  EXPECT_NEAR(actual.height, expected.height, eps);
}

// The cast is unchecked, so the object must have been created with a RectTransform. MakeCanvas and
// Place both do that.
RectTransform& Rt(GameObject& go) {
  return static_cast<RectTransform&>(go.transform());
}

// The size is the parent's size times (anchorMax - anchorMin), plus sizeDelta. The pivot lands on
// the anchor point plus anchoredPosition, and the rect's minimum is pivot * size below that. With
// centre anchors, pivot (0, 1), offset (100, -100) and size 200 x 100, the pivot is at (640, 860)
// and the minimum at (640, 760). A negative size becomes 0 before the pivot is applied: width -50
// gives x = 540, not 565.
struct Placement {
  glm::vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
  Rect inReferenceUnits;  // on a 1080 x 1920 canvas
};

// Anchored to corners, the centre, stretched, with odd pivots; one with a negative width.
const std::vector<Placement> kPlacements = {
    {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}, {440, 910, 200, 100}},
    {{0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, {10, 20, 100, 50}},
    {{1, 1}, {1, 1}, {1, 1}, {-10, -20}, {100, 50}, {970, 1850, 100, 50}},
    {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-100, -200}, {50, 100, 980, 1720}},
    {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 150}, {0, 1770, 1080, 150}},
    {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 1}, {100, -100}, {200, 100}, {640, 760, 200, 100}},
    {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {-50, 30}, {540, 945, 0, 30}},
};

// Ignores inReferenceUnits, so callers that work out their own expected rect pass {} for it.
// Objects made here share one name, so keep the returned reference rather than looking them up by
// path.
GameObject& Place(TestContext& ctx, GameObject& parent, const Placement& p) {
  GameObject& go = ctx.scene().CreateObject("w", &parent, std::make_unique<RectTransform>());
  RectTransform& rt = Rt(go);
  rt.set_anchorMin(p.anchorMin);
  rt.set_anchorMax(p.anchorMax);
  rt.set_pivot(p.pivot);
  rt.set_sizeDelta(p.sizeDelta);
  rt.set_anchoredPosition(p.anchoredPosition);
  return go;
}

TEST(RectTransformTest, AnchorsAndPivotsPlaceRectsOnTheReferenceScreen) {
  TestContext ctx;
  Canvas& canvas = MakeCanvas(ctx);
  EXPECT_FLOAT_EQ(canvas.scaleFactor(), 1.f);
  for (const Placement& p : kPlacements) {
    GameObject& go = Place(ctx, canvas.gameObject(), p);
    ExpectRect(Rt(go).screenRect(), p.inReferenceUnits);
    // Reads back exactly what was set, even in the row whose negative width is cut to 0.
    EXPECT_EQ(Rt(go).anchoredPosition(), p.anchoredPosition);
    // The world position is the pivot, in pixels.
    glm::vec2 pivot = p.inReferenceUnits.min() + p.pivot * p.inReferenceUnits.size();
    // For the row with pivot (0, 1) this is (640, 760) + (0, 1) * (200, 100) = (640, 860).
    // Reference units can stand in for pixels only because the scale is 1 here.
    EXPECT_NEAR(go.transform().position().x, pivot.x, 1e-3f);
    EXPECT_NEAR(go.transform().position().y, pivot.y, 1e-3f);
  }
}

TEST(RectTransformTest, OtherScreensScaleTheReferenceLayout) {
  struct Screen {
    int width, height;
  };
  // The first screen has the reference's shape at half size, the others do not. For 1080 x 1080
  // the ratios are 1 and 0.5625, so s = 0.75 and the canvas measures 1440 x 1440 units.
  for (Screen screen : {Screen{540, 960}, Screen{1080, 1080}, Screen{1440, 2960}}) {
    EngineConfig config = TestContext::DefaultConfig();
    config.screenWidth = screen.width;
    config.screenHeight = screen.height;
    TestContext ctx(config);
    Canvas& canvas = MakeCanvas(ctx);
    // Halfway between matching the width and matching the height, in log space.
    float s = std::sqrt(screen.width / 1080.f * (screen.height / 1920.f));
    // An assertion, because the expected rects below are all built from s and would mean nothing
    // if the canvas used another scale.
    ASSERT_NEAR(canvas.scaleFactor(), s, 1e-5f);
    glm::vec2 units = glm::vec2(screen.width, screen.height) / s;
    ExpectRect(canvas.localRect(), {0, 0, units.x, units.y});
    ExpectRect(Rt(canvas.gameObject()).screenRect(),
               {0, 0, static_cast<float>(screen.width), static_cast<float>(screen.height)});

    // Bottom-left and top-right corners keep their margins, in scaled units.
    GameObject& low = Place(ctx, canvas.gameObject(), kPlacements[1]);
    ExpectRect(Rt(low).screenRect(), {10 * s, 20 * s, 100 * s, 50 * s});
    GameObject& high = Place(ctx, canvas.gameObject(), kPlacements[2]);
    // 110 is the margin of 10 plus the width of 100, and 70 is 20 plus 50. On the square screen
    // the corner lands at (997.5, 1027.5) with a size of 75 x 37.5.
    ExpectRect(Rt(high).screenRect(),
               {screen.width - 110 * s, screen.height - 70 * s, 100 * s, 50 * s});
    // Stretched: the size delta of (-100, -200) leaves 50 units free at the left and right and 100
    // at the top and bottom.
    GameObject& full = Place(ctx, canvas.gameObject(), kPlacements[3]);
    ExpectRect(Rt(full).screenRect(),
               {50 * s, 100 * s, screen.width - 100 * s, screen.height - 200 * s});
  }
}

// The last argument weighs width against height: 0 takes the width ratio, 1 the height ratio. At
// 0.5, ratios of 0.5 and 1 give sqrt(0.5), about 0.707, where a plain average would give 0.75.
TEST(RectTransformTest, ScaleFactorMatchesWidthHeightOrBetween) {
  glm::vec2 ref(1080, 1920);
  EXPECT_FLOAT_EQ(Canvas::ScaleFactorFor({1080, 1920}, ref, 0.5f), 1.f);
  EXPECT_FLOAT_EQ(Canvas::ScaleFactorFor({540, 1920}, ref, 0.f), 0.5f);
  EXPECT_FLOAT_EQ(Canvas::ScaleFactorFor({540, 1920}, ref, 1.f), 1.f);
  EXPECT_NEAR(Canvas::ScaleFactorFor({540, 1920}, ref, 0.5f), std::sqrt(0.5f), 1e-6f);
  // A broken reference or an empty screen still gives a usable scale.
  EXPECT_FLOAT_EQ(Canvas::ScaleFactorFor({1080, 1920}, {0, 1920}, 0.5f), 1.f);
  // Only the sign is pinned down. Unit sizes come from dividing pixels by the scale, so a zero
  // here could not be used.
  EXPECT_GT(Canvas::ScaleFactorFor({0, 0}, ref, 0.5f), 0.f);
}

// Fitting the width caps the blend on screens taller than the reference, and only there.
TEST(RectTransformTest, FittingTheWidthKeepsTheLayoutOnTallScreens) {
  const glm::vec2 ref(1080, 1920);
  const struct {
    glm::vec2 screen;
    float scale;
  } cases[] = {
      {{540, 960}, 0.5f},                                            // the reference's shape
      {{540, 1260}, 0.5f},                                           // 21:9: the width's ratio
      {{540, 1170}, 0.5f},                                           // 19.5:9
      {{600, 800}, std::sqrt((600.f / 1080.f) * (800.f / 1920.f))},  // 4:3: the blend
  };
  for (const auto& c : cases) {
    // The final true turns the cap on. For 540 x 1260 the blend would be sqrt(0.5 * 0.65625),
    // about 0.573, so the width's 0.5 wins. For 600 x 800 the blend is about 0.481, already below
    // the width ratio of 0.556, and it stays.
    EXPECT_NEAR(Canvas::ScaleFactorFor(c.screen, ref, 0.5f, true), c.scale, 1e-5f)
        << c.screen.x << "x" << c.screen.y;
    // The reference width, once scaled, must fit the screen. An uncapped 0.573 would need about
    // 619 pixels out of 540.
    EXPECT_LE(Canvas::ScaleFactorFor(c.screen, ref, 0.5f, true) * ref.x, c.screen.x + 1e-3f);
  }
}

TEST(RectTransformTest, ChildrenAreLaidOutInTheirParentsRect) {
  TestContext ctx;
  Canvas& canvas = MakeCanvas(ctx);
  // Centred on (540, 960), the 400 x 400 panel starts at (340, 760). The corner child adds its
  // offset of 10 to that, and the filling child is 400 - 20 = 380 wide with 10 free on each side.
  GameObject& panel = Place(ctx, canvas.gameObject(),
                            {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 400}, {}});
  GameObject& corner = Place(ctx, panel, {{0, 0}, {0, 0}, {0, 0}, {10, 10}, {50, 50}, {}});
  GameObject& fill = Place(ctx, panel, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20}, {}});
  ExpectRect(Rt(corner).screenRect(), {350, 770, 50, 50});
  ExpectRect(Rt(fill).screenRect(), {350, 770, 380, 380});

  // Resizing the panel keeps each child's anchored position; the stretched one grows.
  Rt(panel).set_sizeDelta({600, 400});
  // At 600 wide the panel's left edge moves to 540 - 300 = 240, so both children start at 250.
  ExpectRect(Rt(corner).screenRect(), {250, 770, 50, 50});
  ExpectRect(Rt(fill).screenRect(), {250, 770, 580, 380});
  EXPECT_EQ(Rt(corner).anchoredPosition(), glm::vec2(10, 10));

  // Scale works about the pivot and carries down.
  panel.transform().set_localScale({0.5f, 0.5f, 1});
  // The pivot stays at (540, 960) while 600 x 400 halves to 300 x 200. The corner child's offset
  // of 10 halves as well: 390 + 5 = 395.
  ExpectRect(Rt(panel).screenRect(), {390, 860, 300, 200});
  ExpectRect(Rt(corner).screenRect(), {395, 865, 25, 25});
}

TEST(RectTransformTest, MovingTheTransformMovesTheWidget) {
  TestContext ctx;
  Canvas& canvas = MakeCanvas(ctx);
  GameObject& go = Place(ctx, canvas.gameObject(), kPlacements[0]);
  // World positions are screen pixels, so a screen point can be assigned directly.
  go.transform().set_position({100, 200, 0});
  // The anchor point is the canvas centre, (540, 960), so the new position is stored as an offset
  // from there.
  EXPECT_EQ(Rt(go).anchoredPosition(), glm::vec2(100 - 540, 200 - 960));
  ExpectRect(Rt(go).screenRect(), {0, 150, 200, 100});

  // Changing anchors keeps the anchored position, so the rect follows the new anchors.
  Rt(go).set_anchoredPosition({0, 0});
  Rt(go).set_anchorMin({0, 0});
  // Between the two calls the anchors span half the canvas and the rect is stretched. It returns
  // to 200 x 100 because sizeDelta is left alone by anchor changes.
  Rt(go).set_anchorMax({0, 0});
  ExpectRect(Rt(go).screenRect(), {-100, -50, 200, 100});
}

TEST(RectTransformTest, ScreenChangesMoveAnchoredWidgets) {
  TestContext ctx;
  Canvas& canvas = MakeCanvas(ctx);
  GameObject& topRight = Place(ctx, canvas.gameObject(), kPlacements[2]);
  ctx.engine().SetScreenSize(1080, 2400);
  ctx.Frames(1);
  // The width ratio is 1 and the height ratio 1.25, so the scale is about 1.118.
  EXPECT_NEAR(canvas.scaleFactor(), std::sqrt(2400.f / 1920.f), 1e-5f);
  float s = canvas.scaleFactor();
  ExpectRect(Rt(topRight).screenRect(), {1080 - 110 * s, 2400 - 70 * s, 100 * s, 50 * s});
  // The pivot is the top-right corner, so the position is the rect's right edge, 10 units in from
  // the screen's.
  EXPECT_NEAR(topRight.transform().position().x, 1080 - 10 * s, 1e-3f);
}

TEST(RectTransformTest, TemplatesPlaceUiObjects) {
  // Declared before the context, so the files outlive the engine that reads them.
  TempAssets assets;
  assets.Write("Screens/Menu", R"({
    "name": "Canvas", "rect": {},
    "components": [{"type": "Canvas"}],
    "children": [{
      "name": "Menu",
      "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
      "children": [{
        "name": "Play",
        "rect": {"anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "pivot": [0.5, 0],
                 "anchoredPosition": [0, 200], "sizeDelta": [400, 120]},
        "components": [{"type": "Image", "sprite": "roundedRect", "color": [1, 0.5, 0, 1]},
                       {"type": "Button", "interactable": false}],
        "children": [{"name": "Label", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1],
                      "sizeDelta": [0, 0]},
                      "components": [{"type": "Text", "text": "PLAY", "fontSize": 60,
                                      "alignment": "MiddleCenter", "raycastTarget": false}]}]
      }]
    }]})");
  EngineConfig config = TestContext::DefaultConfig();
  config.assetsDir = assets.dir();
  config.screenWidth = 540;
  config.screenHeight = 960;
  TestContext ctx(config);
  auto tpl = ctx.engine().Get<engine::AssetStore>().LoadTemplate("Screens/Menu");
  ASSERT_TRUE(tpl);
  GameObject* canvas = Instantiate(*tpl);
  ASSERT_NE(canvas, nullptr);
  GameObject* play = canvas->Find("Menu/Play");
  ASSERT_NE(play, nullptr);
  // This screen gives a scale of 0.5. In units the button starts at (540 - 200, 200) and measures
  // 400 x 120, which halves to the numbers here. The anchored position below stays in units, so it
  // is still 200.
  ExpectRect(Rt(*play).screenRect(), {170, 100, 200, 60});
  EXPECT_EQ(Rt(*play).anchoredPosition(), glm::vec2(0, 200));
  EXPECT_FALSE(Must(play->GetComponent<Button>()).interactable);
  EXPECT_EQ(Must(play->GetComponent<Image>()).shape(), SpriteShape::RoundedRect);
  Text& label = Must(Must(canvas->Find("Menu/Play/Label")).GetComponent<Text>());
  EXPECT_EQ(label.text, "PLAY");
  EXPECT_EQ(label.alignment, TextAlignment::MiddleCenter);
  EXPECT_FALSE(label.raycastTarget);
  // Full stretch with a zero size delta copies the parent's rect, whatever the pivot is.
  ExpectRect(Rt(label.gameObject()).screenRect(), {170, 100, 200, 60});
  EXPECT_EQ(ctx.log().Count(LogLevel::Warning, ""), 0);
}

TEST(RectTransformTest, TemplateWithUnknownSpriteWarnsOnce) {
  TempAssets assets;
  assets.Write("Prefabs/Badge", R"({"name": "Badge", "rect": {"sizeDelta": [-5, 10]},
      "components": [{"type": "Image", "sprite": "hexagon"}]})");
  EngineConfig config = TestContext::DefaultConfig();
  config.assetsDir = assets.dir();
  TestContext ctx(config);
  Canvas& canvas = MakeCanvas(ctx);
  GameObject* badge = Instantiate(
      *ctx.engine().Get<engine::AssetStore>().LoadTemplate("Prefabs/Badge"), &canvas.transform());
  ASSERT_NE(badge, nullptr);
  EXPECT_EQ(Must(badge->GetComponent<Image>()).shape(), SpriteShape::Square);
  EXPECT_EQ(ctx.log().Count(LogLevel::Warning, "unknown sprite \"hexagon\""), 1);
  // The path includes the canvas, so the message names the badge by its place under its parent.
  EXPECT_TRUE(ctx.log().Contains(LogLevel::Warning, "Canvas/Badge"));
  // The template's width of -5 is cut to 0, while the height is kept.
  EXPECT_EQ(Rt(*badge).rect().width, 0.f);
  EXPECT_EQ(Rt(*badge).rect().height, 10.f);
}

}  // namespace
}  // namespace engine
