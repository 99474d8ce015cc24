#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "TestContext.h"
#include "XvfbDisplay.h"
#include "platform/assets/MeshAsset.h"
#include "platform/objects/Application.h"
#include "platform/objects/EngineConfig.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/Gl.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Renderer.h"
#include "platform/render/TextCache.h"
#include "platform/render/Window.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/SpriteShape.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiTestKit.h"

namespace engine {
namespace {

using testing::MakeCanvas;
using testing::MakeUi;
using testing::TestContext;
using testing::XvfbDisplay;

struct Frame {
  glm::ivec2 size{0, 0};
  std::vector<uint8_t> rgba;  // bottom row first
  glm::vec4 At(int x, int y) const {
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(size.x) + x) * 4;
    return glm::vec4(rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]) / 255.f;
  }
};

bool Near(glm::vec4 a, glm::vec4 b, float tolerance = 2.5f / 255.f) {
  return glm::all(glm::lessThanEqual(glm::abs(glm::vec3(a) - glm::vec3(b)), glm::vec3(tolerance)));
}

// Each test draws with its own hidden window, renderer and engine of the given screen size.
class RendererTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!XvfbDisplay::Get().available()) GTEST_SKIP() << XvfbDisplay::Get().why();
    Window::Settings settings;
    settings.size = {64, 64};
    settings.hidden = true;
    std::string error;
    window_ = Window::Open(settings, error);
    ASSERT_TRUE(window_) << error;
    Renderer::Settings render;
    render.dialect = window_->dialect();
    render.fonts = Renderer::DefaultFonts("/nonexistent");
    renderer_ = Renderer::Create(render, error);
    ASSERT_TRUE(renderer_) << error;
  }
  void TearDown() override {
    renderer_.reset();
    ctx_.reset();
    window_.reset();
  }
  TestContext& Context(glm::ivec2 screen) {
    EngineConfig config = TestContext::DefaultConfig();
    config.screenWidth = screen.x;
    config.screenHeight = screen.y;
    ctx_ = std::make_unique<TestContext>(config);
    return *ctx_;
  }
  // A canvas whose units are screen pixels.
  Canvas& PixelCanvas(TestContext& ctx, int order = 0, const char* name = "Canvas") {
    Canvas& canvas = MakeCanvas(ctx, name);
    canvas.referenceResolution = {static_cast<float>(Screen::width()),
                                  static_cast<float>(Screen::height())};
    canvas.sortingOrder = order;
    return canvas;
  }
  Image& AddImage(TestContext& ctx, GameObject& parent, glm::vec2 at, glm::vec2 size,
                  glm::vec4 color, const char* sprite = "square") {
    GameObject& go = MakeUi(ctx, "image", parent, at, size);
    auto* image = go.AddComponent<Image>();
    image->color = color;
    image->set_sprite(sprite);
    return *image;
  }
  // A red box in front of the camera, on a 90x160 screen that a curtain image covers whole.
  Image& CurtainedBox(const glm::vec4& curtain) {
    TestContext& ctx = Context({90, 160});
    GameObject& cam = ctx.Create("Main Camera");
    cam.set_tag("MainCamera");
    cam.AddComponent<Camera>();
    cam.transform().set_localPosition({0, 0, -5});
    ctx.Create("box").AddComponent<MeshRenderer>()->color = {1, 0, 0, 1};
    return AddImage(ctx, PixelCanvas(ctx).gameObject(), {45, 80}, {90, 160}, curtain);
  }
  void ExpectEveryPixel(const Frame& frame, const glm::vec4& color) {
    for (int y = 0; y < frame.size.y; ++y) {
      for (int x = 0; x < frame.size.x; ++x) {
        ASSERT_TRUE(Near(frame.At(x, y), color)) << x << "," << y;
      }
    }
  }
  Frame Draw() {
    ctx_->Frames(1);
    renderer_->Render();
    Frame frame;
    renderer_->ReadFrame(frame.rgba, frame.size);
    return frame;
  }

  std::unique_ptr<Window> window_;
  std::unique_ptr<Renderer> renderer_;
  std::unique_ptr<TestContext> ctx_;
};

TEST_F(RendererTest, SpriteShapesAreDrawnWithTheirCoverage) {
  constexpr int kSize = 64;
  const SpriteShape shapes[] = {SpriteShape::Square,      SpriteShape::Circle, SpriteShape::Ring,
                                SpriteShape::RoundedRect, SpriteShape::Coin,   SpriteShape::Star,
                                SpriteShape::Arrow};
  TestContext& ctx = Context({kSize * 7, kSize});
  Canvas& canvas = PixelCanvas(ctx);
  AddImage(ctx, canvas.gameObject(), {kSize * 3.5f, kSize * 0.5f}, {kSize * 7.f, kSize * 1.f},
           {0, 0, 0, 1});
  for (int i = 0; i < 7; ++i) {
    AddImage(ctx, canvas.gameObject(), {kSize * (i + 0.5f), kSize * 0.5f}, {kSize, kSize},
             {1, 1, 1, 1}, std::string(SpriteShapeName(shapes[i])).c_str());
  }
  const Frame frame = Draw();
  ASSERT_EQ(frame.size, glm::ivec2(kSize * 7, kSize));
  for (int i = 0; i < 7; ++i) {
    float worst = 0.f;
    double total = 0.0;
    for (int y = 0; y < kSize; ++y) {
      for (int x = 0; x < kSize; ++x) {
        const float want =
            SpriteCoverage(shapes[i], (x + 0.5f) / kSize, (y + 0.5f) / kSize, 1.f / kSize);
        const float got = frame.At(i * kSize + x, y).x;
        worst = std::max(worst, std::abs(got - want));
        total += std::abs(got - want);
      }
    }
    // Exact away from the edges; an edge pixel may differ a little where a corner bends it.
    EXPECT_LT(total / (kSize * kSize), 0.01) << SpriteShapeName(shapes[i]);
    EXPECT_LT(worst, 0.35f) << SpriteShapeName(shapes[i]);
  }
}

TEST_F(RendererTest, ACurtainAtFullAlphaCoversEverything) {
  const glm::vec4 curtain(0.07f, 0.08f, 0.15f, 1.f);
  Image& veil = CurtainedBox(curtain);
  TestContext& ctx = *ctx_;
  GameObject& canvas = *veil.gameObject().parent();
  Frame frame = Draw();
  ExpectEveryPixel(frame, curtain);
  // Nothing under it is drawn at all, and it is not drawn either: the frame is cleared to it.
  EXPECT_EQ(renderer_->stats().scene.drawCalls, 0);
  EXPECT_EQ(renderer_->stats().canvas.drawCalls, 0);
  // Half way through its fade the scene shows through.
  veil.color.w = 0.5f;
  frame = Draw();
  EXPECT_GT(frame.At(45, 80).x, 0.3f);
  EXPECT_GT(renderer_->stats().scene.drawCalls, 0);
  veil.color.w = 1.f;
  // What lies on it shows; what it hides costs nothing (a star below needs a program of its own).
  Image& below = AddImage(ctx, canvas, {20, 20}, {30, 30}, {0, 1, 0, 1}, "star");
  below.gameObject().transform().SetSiblingIndex(0);
  AddImage(ctx, veil.gameObject(), {45, 80}, {20, 20}, {1, 1, 0, 1});
  frame = Draw();
  EXPECT_TRUE(Near(frame.At(45, 80), {1, 1, 0, 1}));
  EXPECT_TRUE(Near(frame.At(20, 20), curtain));
  EXPECT_TRUE(Near(frame.At(5, 150), curtain));
  EXPECT_EQ(renderer_->stats().canvas.drawCalls, 1);
}

// The first frames of a launch show no scene yet and need none of its shaders; a loading
// screen's frames build none either, until the game says a long frame costs nothing now or the
// scene shows.
TEST_F(RendererTest, TheScenesShadersWaitForTheSecondFrameThatShowsTheSceneOrForAWarmup) {
  struct Case {
    const char* what;
    bool curtain;
    int warmupBeforeFrame;  // -1: never asked
    int liftBeforeFrame;    // -1: the curtain stays
    int firstBuiltFrame;
  };
  const Case cases[] = {
      {"no curtain", false, -1, -1, 1},
      {"under a curtain that stays", true, -1, -1, -1},
      {"under a curtain, asked", true, 2, -1, 2},
      {"under a curtain that lifts", true, -1, 3, 3},
      {"asked before the first frame", false, 0, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    TestContext& ctx = Context({90, 160});
    GameObject& cam = ctx.Create("Main Camera");
    cam.set_tag("MainCamera");
    cam.AddComponent<Camera>();
    Canvas& canvas = PixelCanvas(ctx);
    Image* veil = nullptr;
    if (c.curtain) veil = &AddImage(ctx, canvas.gameObject(), {45, 80}, {90, 160}, {0, 0, 0, 1});
    int firstBuilt = -1;
    for (int frame = 0; frame < 5; ++frame) {
      if (frame == c.warmupBeforeFrame) renderer_->WarmupShaders();
      if (frame == c.liftBeforeFrame) veil->color.w = 0.5f;
      Draw();
      if (firstBuilt < 0 && renderer_->sceneShadersBuilt()) firstBuilt = frame;
    }
    EXPECT_EQ(firstBuilt, c.firstBuiltFrame);
  }
}

// A software GL builds each state's code at the first draw that uses it: the warmup's frame
// draws the scene under the curtain, which still hides it, and the frames after it do not.
TEST_F(RendererTest, AWarmupDrawsTheSceneOnceUnderTheCurtainThatHidesIt) {
  const glm::vec4 curtain(0.07f, 0.08f, 0.15f, 1.f);
  CurtainedBox(curtain);
  Draw();
  EXPECT_EQ(renderer_->stats().scene.drawCalls, 0);
  renderer_->WarmupShaders();
  ExpectEveryPixel(Draw(), curtain);
  EXPECT_GT(renderer_->stats().scene.drawCalls, 0);
  for (int i = 0; i < 2; ++i) {
    Draw();
    EXPECT_EQ(renderer_->stats().scene.drawCalls, 0) << "frame " << i << " after the warmup";
  }
}

// A pop-up waiting at zero scale costs no draw; grown, it draws again.
TEST_F(RendererTest, AnImageScaledToNothingIsNotDrawn) {
  TestContext& ctx = Context({90, 160});
  Image& image = AddImage(ctx, PixelCanvas(ctx).gameObject(), {45, 80}, {40, 40}, {1, 1, 0, 1});
  for (const float scale : {0.f, 1.f}) {
    image.gameObject().transform().set_localScale(glm::vec3(scale));
    const Frame frame = Draw();
    const int drawn = scale > 0.f ? 1 : 0;
    EXPECT_EQ(renderer_->stats().canvas.quads, drawn) << "scale " << scale;
    EXPECT_EQ(renderer_->stats().canvas.drawCalls, drawn) << "scale " << scale;
    EXPECT_EQ(Near(frame.At(45, 80), {1, 1, 0, 1}), scale > 0.f) << "scale " << scale;
  }
}

TEST_F(RendererTest, ChildrenDrawOverParentsLaterSiblingsAndHigherCanvasesOverEarlier) {
  TestContext& ctx = Context({100, 100});
  Canvas& top = PixelCanvas(ctx, 5, "Top");
  Canvas& bottom = PixelCanvas(ctx, 0, "Bottom");
  Image& parent = AddImage(ctx, bottom.gameObject(), {50, 50}, {100, 100}, {1, 0, 0, 1});
  AddImage(ctx, parent.gameObject(), {50, 50}, {40, 40}, {0, 1, 0, 1});
  AddImage(ctx, bottom.gameObject(), {80, 50}, {30, 30}, {0, 0, 1, 1});
  AddImage(ctx, top.gameObject(), {10, 10}, {10, 10}, {1, 1, 0, 1});
  AddImage(ctx, bottom.gameObject(), {10, 10}, {20, 20}, {1, 1, 1, 1});
  const Frame frame = Draw();
  EXPECT_TRUE(Near(frame.At(50, 90), {1, 0, 0, 1}));  // the parent alone
  EXPECT_TRUE(Near(frame.At(50, 50), {0, 1, 0, 1}));  // its child above it
  EXPECT_TRUE(Near(frame.At(68, 50), {0, 0, 1, 1}));  // a later sibling above that child
  EXPECT_TRUE(Near(frame.At(10, 10), {1, 1, 0, 1}));  // the higher canvas, made first
  EXPECT_TRUE(Near(frame.At(17, 17), {1, 1, 1, 1}));
}

// The bounds of the pixels that differ from the background by more than a little.
struct Ink {
  int minX = 1 << 20, minY = 1 << 20, maxX = -1, maxY = -1, count = 0;
};
Ink InkOf(const Frame& f, glm::vec4 background) {
  Ink ink;
  for (int y = 0; y < f.size.y; ++y) {
    for (int x = 0; x < f.size.x; ++x) {
      if (Near(f.At(x, y), background, 0.2f)) continue;
      ink.minX = std::min(ink.minX, x);
      ink.maxX = std::max(ink.maxX, x);
      ink.minY = std::min(ink.minY, y);
      ink.maxY = std::max(ink.maxY, y);
      ++ink.count;
    }
  }
  return ink;
}

TEST_F(RendererTest, TextIsTintedAlignedInItsRectAndWrapsToItsWidth) {
  TestContext& ctx = Context({400, 200});
  Canvas& canvas = PixelCanvas(ctx);
  const glm::vec4 black(0, 0, 0, 1);
  AddImage(ctx, canvas.gameObject(), {200, 100}, {400, 200}, black);
  GameObject& label = MakeUi(ctx, "label", canvas.gameObject(), {200, 100}, {300, 120});
  auto* text = label.AddComponent<Text>();
  text->text = "WAVE WAVE";
  text->fontSize = 30;
  text->color = {1, 0, 0, 1};
  text->alignment = TextAlignment::UpperLeft;
  Frame frame = Draw();
  const Ink wide = InkOf(frame, black);
  ASSERT_GT(wide.count, 100);
  // Upper left of the rect that runs from (50, 40) to (350, 160).
  EXPECT_GE(wide.minX, 50);
  EXPECT_LT(wide.minX, 60);
  EXPECT_LE(wide.maxY, 160);
  EXPECT_GT(wide.maxY, 145);
  EXPECT_GT(wide.maxX, 150);
  int red = 0;
  int other = 0;
  for (int y = wide.minY; y <= wide.maxY; ++y) {
    for (int x = wide.minX; x <= wide.maxX; ++x) {
      glm::vec4 p = frame.At(x, y);
      if (p.x > 0.5f) (p.y < 0.1f && p.z < 0.1f ? red : other)++;
    }
  }
  EXPECT_GT(red, 50);
  EXPECT_EQ(other, 0);

  // Too narrow for both words: a second line below the first.
  static_cast<RectTransform&>(label.transform()).set_sizeDelta({120, 120});
  frame = Draw();
  const Ink narrow = InkOf(frame, black);
  EXPECT_GT(narrow.maxY - narrow.minY, (wide.maxY - wide.minY) * 3 / 2);
  EXPECT_LT(narrow.maxX - narrow.minX, wide.maxX - wide.minX);

  text->alignment = TextAlignment::LowerRight;
  text->text = "7";
  frame = Draw();
  const Ink corner = InkOf(frame, black);
  EXPECT_LE(corner.maxX, 260);
  EXPECT_GT(corner.maxX, 240);
  EXPECT_GE(corner.minY, 40);
  EXPECT_LT(corner.minY, 60);
}

// A text is drawn over its ink box only: no texel with coverage may lie outside it, nor within
// the one texel of it that the filter reaches from a pixel left out; a dash's is a thin strip.
TEST_F(RendererTest, ATextsInkBoxHoldsEveryCoveredTexelWithRoomForTheFilter) {
  Context({90, 160});
  std::string error;
  auto cache = TextCache::Open(Renderer::DefaultFonts("/nonexistent"), error);
  ASSERT_TRUE(cache) << error;
  for (const bool outlined : {false, true}) {
    for (const char* text : {"LEVEL 15", "-", "Wy,"}) {
      SCOPED_TRACE(std::string(text) + (outlined ? " outlined" : ""));
      const TextCache::Entry* entry =
          cache->Get(text, 40, 0, TextAlignment::MiddleCenter, outlined);
      ASSERT_NE(entry, nullptr);
      const glm::ivec2 size = entry->size + 2 * entry->border;
      const int channels = outlined ? 2 : 4;
      std::vector<uint8_t> texels(static_cast<size_t>(size.x) * size.y * channels);
      glBindTexture(GL_TEXTURE_2D, entry->texture);
      glPixelStorei(GL_PACK_ALIGNMENT, 1);
      glGetTexImage(GL_TEXTURE_2D, 0, outlined ? GL_RG : GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
      const glm::ivec4 ink = entry->ink;
      int covered = 0;
      for (int y = 0; y < size.y; ++y) {
        for (int x = 0; x < size.x; ++x) {
          const uint8_t* texel = &texels[(static_cast<size_t>(y) * size.x + x) * channels];
          if (!(outlined ? texel[0] || texel[1] : texel[3])) continue;
          ++covered;
          // Strictly inside, one texel in from each side the box does not share with the texture.
          EXPECT_TRUE(x >= ink.x + (ink.x > 0 ? 1 : 0) &&
                      x < ink.x + ink.z - (ink.x + ink.z < size.x ? 1 : 0) &&
                      y >= ink.y + (ink.y > 0 ? 1 : 0) &&
                      y < ink.y + ink.w - (ink.y + ink.w < size.y ? 1 : 0))
              << "covered texel " << x << "," << y << " outside the ink box";
        }
      }
      EXPECT_GT(covered, 0);
      if (std::string(text) == "-") {
        EXPECT_LT(ink.w * 3, size.y) << "a dash's box is a strip";
      }
    }
  }
}

// Where a text's own colour shows, and where the dark of an outline shows.
struct TextPixels {
  std::vector<glm::ivec2> fill;
  std::vector<glm::ivec2> dark;
};
TextPixels PixelsOf(const Frame& f, glm::vec4 color) {
  const glm::vec4 outline(0.06f, 0.07f, 0.16f, 1);
  TextPixels out;
  for (int y = 0; y < f.size.y; ++y) {
    for (int x = 0; x < f.size.x; ++x) {
      if (Near(f.At(x, y), color, 0.1f)) out.fill.push_back({x, y});
      if (Near(f.At(x, y), outline, 0.1f)) out.dark.push_back({x, y});
    }
  }
  return out;
}

// Light texts read on anything by a dark ring that hugs their glyphs on every side; dark texts
// are only ever their own colour over what is behind them. Either way a text is one quad, and
// its glyphs are where they would be without the ring.
TEST_F(RendererTest, LightTextsAreRingedInDarkAndDarkTextsAreNot) {
  struct Case {
    glm::vec4 color;
    bool ringed;
  };
  const Case cases[] = {
      {{0.55f, 0.1f, 0.1f, 1}, false}, {{1, 1, 1, 1}, true}, {{1, 0.84f, 0.2f, 1}, true}};
  TestContext& ctx = Context({300, 120});
  Canvas& canvas = PixelCanvas(ctx);
  const glm::vec4 sky(0.45f, 0.7f, 0.95f, 1);
  AddImage(ctx, canvas.gameObject(), {150, 60}, {300, 120}, sky);
  GameObject& label = MakeUi(ctx, "label", canvas.gameObject(), {150, 60}, {260, 80});
  auto* text = label.AddComponent<Text>();
  text->text = "RING";
  text->fontSize = 50;
  text->alignment = TextAlignment::MiddleCenter;
  glm::ivec4 plainGlyphs(0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ringed ? "a light text" : "a dark text");
    text->color = c.color;
    const TextPixels seen = PixelsOf(Draw(), c.color);
    EXPECT_EQ(renderer_->stats().canvas.quads, 2);
    ASSERT_GT(seen.fill.size(), 300u);
    glm::ivec2 low(1 << 20);
    glm::ivec2 high(-1);
    for (glm::ivec2 p : seen.fill) {
      low = glm::min(low, p);
      high = glm::max(high, p);
    }
    if (!c.ringed) {
      EXPECT_TRUE(seen.dark.empty()) << seen.dark.size() << " dark pixels";
      plainGlyphs = glm::ivec4(low, high);
      continue;
    }
    const glm::ivec4 moved = glm::abs(glm::ivec4(low, high) - plainGlyphs);
    EXPECT_TRUE(glm::all(glm::lessThanEqual(moved, glm::ivec4(1))))
        << "the glyphs moved by " << moved.x << "," << moved.y << "," << moved.z << "," << moved.w;
    ASSERT_GT(seen.dark.size(), 300u);
    // 3 pixels wide at this size: each dark pixel that close to the glyphs, and some beyond the
    // glyphs' every side.
    glm::bvec4 sides(false);
    for (glm::ivec2 d : seen.dark) {
      float nearest = 1e9f;
      for (glm::ivec2 p : seen.fill) nearest = std::min(nearest, glm::length(glm::vec2(d - p)));
      EXPECT_LE(nearest, 4.5f) << "a dark pixel at " << d.x << "," << d.y;
      sides = glm::bvec4(sides.x || d.x < low.x, sides.y || d.x > high.x, sides.z || d.y < low.y,
                         sides.w || d.y > high.y);
    }
    EXPECT_TRUE(glm::all(sides));
  }
}

class SceneRendererTest : public RendererTest {
 protected:
  TestContext& Stage() {
    TestContext& ctx = Context({160, 160});
    GameObject& cam = ctx.Create("Main Camera");
    cam.set_tag("MainCamera");
    camera = cam.AddComponent<Camera>();
    cam.transform().set_localPosition({0, 1, -4});
    GameObject& floor = ctx.Create("Floor");
    floor.transform().set_localPosition({0, -0.05f, 0});
    floor.AddComponent<BoxCollider>()->set_size({20, 0.1f, 20});
    auto* look = floor.AddComponent<MeshRenderer>();
    look->fitCollider = true;
    look->color = {0.5f, 0.5f, 0.5f, 1};
    return ctx;
  }
  MeshRenderer& Add(const char* name, glm::vec3 at, glm::vec4 color, PrimitiveMesh mesh) {
    GameObject& o = ctx_->Create(name);
    o.transform().set_localPosition(at);
    auto* r = o.AddComponent<MeshRenderer>();
    r->color = color;
    r->mesh = mesh;
    return *r;
  }
  glm::ivec2 PixelOf(glm::vec3 world) const {
    const glm::vec3 s = camera->WorldToScreenPoint(world);
    return {static_cast<int>(s.x), static_cast<int>(s.y)};
  }
  glm::vec4 At(const Frame& f, glm::vec3 world) const {
    const glm::ivec2 p = PixelOf(world);
    return f.At(p.x, p.y);
  }
  Camera* camera = nullptr;
};

TEST_F(SceneRendererTest, FlatColoursAreExactAndLitOnesAreShaded) {
  Stage();
  MeshRenderer& flat = Add("flat", {-0.8f, 1, 0}, {0.2f, 0.6f, 1.f, 1}, PrimitiveMesh::Box);
  flat.lit = false;
  Add("lit", {0.8f, 1, 0}, {0.2f, 0.6f, 1.f, 1}, PrimitiveMesh::Sphere);
  const Frame frame = Draw();
  EXPECT_TRUE(Near(At(frame, {-0.8f, 1, -0.5f}), {0.2f, 0.6f, 1.f, 1}));
  const glm::vec4 lit = At(frame, {0.8f, 1, -0.5f});
  EXPECT_FALSE(Near(lit, {0.2f, 0.6f, 1.f, 1}));
  EXPECT_GT(lit.z, lit.x);  // still its own colour
  // Nothing drawn above the sphere: the sky.
  EXPECT_GT(At(frame, {0.8f, 2.2f, 0}).z, 0.6f);
}

TEST_F(SceneRendererTest, CastersDarkenTheFloorBelowThem) {
  Stage();
  MeshRenderer& ball = Add("ball", {0, 0.5f, 0}, {1, 0, 0, 1}, PrimitiveMesh::Sphere);
  MeshRenderer& high = Add("high", {1.5f, 2.f, 0}, {1, 0, 0, 1}, PrimitiveMesh::Sphere);
  const glm::vec3 below(0, 0, -0.4f);  // on the floor just in front of the ball
  const glm::vec3 belowHigh(1.5f, 0, -0.4f);
  const Frame without = Draw();
  ball.castShadow = true;
  high.castShadow = true;
  const Frame with = Draw();
  EXPECT_LT(At(with, below).y, At(without, below).y - 0.08f);
  // Away from any caster the floor is untouched.
  EXPECT_TRUE(Near(At(with, {-1.5f, 0, -1}), At(without, {-1.5f, 0, -1})));
  // A caster high above the floor casts a fainter shadow than one standing on it.
  const float nearDrop = At(without, below).y - At(with, below).y;
  const float highDrop = At(without, belowHigh).y - At(with, belowHigh).y;
  EXPECT_GT(highDrop, 0.f);
  EXPECT_LT(highDrop, nearDrop);
}

TEST_F(SceneRendererTest, TransparentMeshesBlendWithWhatIsBehind) {
  Stage();
  Add("back", {0, 1, 1}, {1, 0, 0, 1}, PrimitiveMesh::Box).lit = false;
  MeshRenderer& glass = Add("glass", {0, 1, -1}, {0, 0, 1, 0.5f}, PrimitiveMesh::Quad);
  glass.lit = false;
  const Frame frame = Draw();
  const glm::vec4 mixed = At(frame, {0, 1, -1});
  EXPECT_NEAR(mixed.x, 0.5f, 0.03f);
  EXPECT_NEAR(mixed.z, 0.5f, 0.03f);
}

TEST_F(SceneRendererTest, ParticlesAreDrawnAsQuadsFacingTheCamera) {
  TestContext& ctx = Stage();
  GameObject& o = ctx.Create("Sparks");
  o.SetActive(false);
  o.transform().set_localPosition({0, 1, 0});
  auto* ps = o.AddComponent<ParticleSystem>();
  ps->rateOverTime = 0.f;
  ps->startSpeed = 0.f;
  ps->startSize = 0.6f;
  ps->startLifetime = 10.f;
  ps->startColor = ps->endColor = {0, 1, 0, 1};
  ps->spin = {90, 90};
  ps->bursts = {{0, 1}};
  o.SetActive(true);
  const Frame frame = Draw();
  ASSERT_EQ(ps->particleCount(), 1);
  EXPECT_TRUE(Near(At(frame, {0, 1, 0}), {0, 1, 0, 1}, 0.05f));
  EXPECT_EQ(renderer_->stats().scene.particles, 1);
}

// A frame drawn straight into the window's back buffer is the one drawn off screen to the last
// bit: flat and lit meshes, a shadow, a see-through quad, a particle, a canvas over them. A frame
// of another size than the window goes off screen, to be scaled.
// A flat wall three across with a square opening in its middle, its face looking toward +Z.
std::shared_ptr<MeshAsset> WallWithOpening(bool withCover) {
  auto mesh = std::make_shared<MeshAsset>();
  const glm::vec2 outer[4] = {{-1.5f, -1.f}, {1.5f, -1.f}, {1.5f, 1.f}, {-1.5f, 1.f}};
  for (const glm::vec2 o : outer) mesh->vertices.push_back({{o, 0.f}, {0, 0, 1}});
  for (const glm::vec2 o : outer) mesh->vertices.push_back({{o * 0.2f, 0.f}, {0, 0, 1}});
  for (uint16_t k = 0; k < 4; ++k) {
    const auto next = static_cast<uint16_t>((k + 1) % 4);
    mesh->indices.insert(mesh->indices.end(),
                         {k, next, static_cast<uint16_t>(next + 4), k,
                          static_cast<uint16_t>(next + 4), static_cast<uint16_t>(k + 4)});
  }
  mesh->low = {-1.5f, -1.f, 0.f};
  mesh->high = {1.5f, 1.f, 0.f};
  mesh->cover = {withCover, 0.f, {-1.5f, -1.f}, {1.5f, 1.f}, {-0.3f, -0.2f}, {0.3f, 0.2f}};
  return mesh;
}

// Things behind a wall are drawn only where they can show, and the frame is the very same.
TEST_F(SceneRendererTest, WhatAWallHidesIsLeftOutAndTheFrameIsTheSame) {
  Stage();
  GameObject& wall = ctx_->Create("Wall");
  wall.transform().set_localPosition({0, 1, 0});
  // Turned to face the camera, as the game's walls are.
  wall.transform().set_localEulerAngles({0, 180, 0});
  auto* look = wall.AddComponent<MeshRenderer>();
  look->color = {0.8f, 0.1f, 0.2f, 1};
  look->lit = false;
  const std::shared_ptr<const MeshAsset> covered = WallWithOpening(true);
  const std::shared_ptr<const MeshAsset> plain = WallWithOpening(false);
  Add("hidden", {1.f, 1.5f, 1.5f}, {0, 1, 0, 1}, PrimitiveMesh::Box).size = glm::vec3(0.4f);
  Add("through", {0, 1, 1.5f}, {0, 0, 1, 1}, PrimitiveMesh::Sphere);
  Add("beside", {2.f, 1, 1.5f}, {1, 1, 0, 1}, PrimitiveMesh::Box);
  Add("glass", {0, 1, 2.5f}, {0, 1, 1, 0.5f}, PrimitiveMesh::Quad).size = glm::vec3(4.f);

  look->shape = plain;
  const Frame all = Draw();
  EXPECT_EQ(renderer_->stats().scene.hidden, 0);
  look->shape = covered;
  const Frame clipped = Draw();
  EXPECT_EQ(renderer_->stats().scene.hidden, 1);
  EXPECT_EQ(renderer_->stats().scene.clipped, 3);
  EXPECT_EQ(clipped.rgba, all.rgba);
  // The wall itself is drawn, and the ball shows through its opening.
  EXPECT_TRUE(Near(At(clipped, {1.f, 1.5f, 0}), {0.8f, 0.1f, 0.2f, 1}));
  EXPECT_GT(At(clipped, {0, 1, 0}).z, 0.5f);
}

// A mesh with a coarse copy is drawn coarse only where the copy strays from it by under a pixel.
TEST_F(SceneRendererTest, AFarMeshIsDrawnFromItsCoarseCopy) {
  Stage();
  auto fine = WallWithOpening(false);
  auto coarse = std::make_shared<MeshAsset>();
  coarse->vertices = {{{-1.5f, -1.f, 0.f}, {0, 0, 1}},
                      {{1.5f, -1.f, 0.f}, {0, 0, 1}},
                      {{1.5f, 1.f, 0.f}, {0, 0, 1}},
                      {{-1.5f, 1.f, 0.f}, {0, 0, 1}}};
  coarse->indices = {0, 1, 2, 0, 2, 3};
  coarse->low = fine->low;
  coarse->high = fine->high;
  fine->coarse = coarse;
  // A tenth of a unit: within a pixel of this 160-pixel screen from about 14 units away (the
  // camera stands 4 before the origin).
  fine->coarseError = 0.1f;
  GameObject& wall = ctx_->Create("Wall");
  wall.transform().set_localEulerAngles({0, 180, 0});
  auto* look = wall.AddComponent<MeshRenderer>();
  look->shape = fine;
  const int floor = [&] {
    look->set_enabled(false);
    Draw();
    look->set_enabled(true);
    return renderer_->stats().scene.triangles;
  }();
  const struct {
    float z;
    int triangles;
  } cases[] = {{1.f, 8}, {8.f, 8}, {12.f, 2}, {20.f, 2}, {60.f, 2}};
  for (const auto& c : cases) {
    wall.transform().set_localPosition({0, 1, c.z});
    Draw();
    EXPECT_EQ(renderer_->stats().scene.triangles - floor, c.triangles) << "at " << c.z;
  }
}

TEST_F(SceneRendererTest, AFrameDrawnIntoTheWindowIsTheOneDrawnOffScreen) {
  renderer_.reset();
  window_.reset();
  Window::Settings settings;
  settings.size = {160, 160};
  settings.hidden = true;
  std::string error;
  window_ = Window::Open(settings, error);
  ASSERT_TRUE(window_) << error;
  ASSERT_TRUE(window_->backBufferDrawable()) << window_->description();
  ASSERT_EQ(window_->drawableSize(), glm::ivec2(160, 160));
  Renderer::Settings render;
  render.dialect = window_->dialect();
  render.samples = 0;
  render.fonts = Renderer::DefaultFonts("/nonexistent");
  renderer_ = Renderer::Create(render, error);
  ASSERT_TRUE(renderer_) << error;

  TestContext& ctx = Stage();
  Add("flat", {-0.8f, 1, 0}, {0.2f, 0.6f, 1.f, 1}, PrimitiveMesh::Box).lit = false;
  Add("lit", {0.8f, 0.5f, 0}, {1, 0, 0, 1}, PrimitiveMesh::Sphere).castShadow = true;
  Add("glass", {0, 1, -1}, {0, 0, 1, 0.5f}, PrimitiveMesh::Quad);
  GameObject& sparks = ctx.Create("Sparks");
  sparks.SetActive(false);
  sparks.transform().set_localPosition({0, 1.5f, 0});
  auto* ps = sparks.AddComponent<ParticleSystem>();
  ps->rateOverTime = 0.f;
  ps->startSpeed = 0.f;
  ps->startSize = 0.4f;
  ps->startLifetime = 10.f;
  ps->startColor = ps->endColor = {0, 1, 0, 0.7f};
  ps->bursts = {{0, 1}};
  sparks.SetActive(true);
  Canvas& canvas = PixelCanvas(ctx);
  AddImage(ctx, canvas.gameObject(), {40, 120}, {50, 30}, {1, 1, 1, 0.6f}, "circle");
  ctx.Frames(1);

  auto draw = [&](glm::ivec2 backBuffer, bool direct) {
    renderer_->set_backBuffer(backBuffer);
    renderer_->Render();
    EXPECT_EQ(renderer_->drawsToBackBuffer(), direct);
    Frame frame;
    renderer_->ReadFrame(frame.rgba, frame.size);
    return frame;
  };
  const Frame offScreen = draw({0, 0}, false);
  const Frame direct = draw(window_->drawableSize(), true);
  ASSERT_EQ(direct.size, offScreen.size);
  EXPECT_EQ(direct.rgba, offScreen.rgba);
  EXPECT_EQ(renderer_->stats().scene.shadows, 1);
  Screen::SetResolution(80, 80, true);
  EXPECT_EQ(draw(window_->drawableSize(), false).size, glm::ivec2(80, 80));
}

TEST_F(RendererTest, TheFrameFollowsTheRenderResolution) {
  TestContext& ctx = Context({120, 200});
  Canvas& canvas = PixelCanvas(ctx);
  AddImage(ctx, canvas.gameObject(), {60, 100}, {120, 200}, {0, 1, 0, 1});
  Frame frame = Draw();
  EXPECT_EQ(frame.size, glm::ivec2(120, 200));
  Screen::SetResolution(60, 100, true);
  frame = Draw();
  EXPECT_EQ(frame.size, glm::ivec2(60, 100));
  EXPECT_EQ(renderer_->stats().size, glm::ivec2(60, 100));
  // The canvas follows the new size: still covered edge to edge.
  EXPECT_TRUE(Near(frame.At(59, 99), {0, 1, 0, 1}));
}

TEST(RendererGles, ShadersBuildForOpenGlEsToo) {
  if (!XvfbDisplay::Get().available()) GTEST_SKIP() << XvfbDisplay::Get().why();
  Window::Settings settings;
  settings.size = {32, 32};
  settings.hidden = true;
  settings.preferGles = true;
  std::string error;
  auto window = Window::Open(settings, error);
  ASSERT_TRUE(window) << error;
  if (window->dialect() != GlslDialect::Gles30) {
    GTEST_SKIP() << "this driver offers no OpenGL ES 3.0 context: " << window->description();
  }
  Renderer::Settings render;
  render.dialect = GlslDialect::Gles30;
  auto renderer = Renderer::Create(render, error);
  EXPECT_TRUE(renderer) << error;
}

}  // namespace
}  // namespace engine
