#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <string>
#include <vector>

#include "TempAssets.h"
#include "TestContext.h"
#include "platform/assets/AssetStore.h"
#include "platform/assets/Objects.h"
#include "platform/assets/Template.h"
#include "platform/input/InputSystem.h"
#include "platform/input/SdlInputBridge.h"
#include "platform/objects/EngineConfig.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/FrameLimiter.h"
#include "platform/render/Letterbox.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/PrimitiveMesh.h"
#include "platform/ui/TextLayout.h"

namespace engine {
namespace {

using testing::TestContext;

// ----------------------------------------------------------------------------- meshes

struct MeshCase {
  PrimitiveMesh kind;
  glm::vec3 low;
  glm::vec3 high;
};

class PrimitiveMeshTest : public ::testing::TestWithParam<MeshCase> {};

TEST_P(PrimitiveMeshTest, HasItsUsualSizeAndFacesOutward) {
  const MeshCase& c = GetParam();
  const MeshData mesh = BuildPrimitiveMesh(c.kind);
  ASSERT_FALSE(mesh.indices.empty());
  ASSERT_EQ(mesh.indices.size() % 3, 0u);
  glm::vec3 low(1e9f);
  glm::vec3 high(-1e9f);
  for (const MeshVertex& v : mesh.vertices) {
    low = glm::min(low, v.position);
    high = glm::max(high, v.position);
    EXPECT_NEAR(glm::length(v.normal), 1.f, 1e-4f);
  }
  for (int axis = 0; axis < 3; ++axis) {
    EXPECT_NEAR(low[axis], c.low[axis], 1e-4f) << "axis " << axis;
    EXPECT_NEAR(high[axis], c.high[axis], 1e-4f) << "axis " << axis;
  }
  int checked = 0;
  for (size_t i = 0; i < mesh.indices.size(); i += 3) {
    ASSERT_LT(mesh.indices[i + 2], mesh.vertices.size());
    const MeshVertex& a = mesh.vertices[mesh.indices[i]];
    const MeshVertex& b = mesh.vertices[mesh.indices[i + 1]];
    const MeshVertex& d = mesh.vertices[mesh.indices[i + 2]];
    const glm::vec3 face = glm::cross(b.position - a.position, d.position - a.position);
    // Poles and twin rings make no triangles without area: each costs software GL all the same.
    EXPECT_GT(glm::length(face), 1e-7f) << "triangle " << i / 3 << " has no area";
    const glm::vec3 normal = a.normal + b.normal + d.normal;
    EXPECT_GT(glm::dot(face, normal), 0.f) << "triangle " << i / 3 << " faces inward";
    ++checked;
  }
  EXPECT_GT(checked, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Primitives, PrimitiveMeshTest,
    ::testing::Values(MeshCase{PrimitiveMesh::Box, glm::vec3(-0.5f), glm::vec3(0.5f)},
                      MeshCase{PrimitiveMesh::Sphere, glm::vec3(-0.5f), glm::vec3(0.5f)},
                      MeshCase{PrimitiveMesh::Capsule, {-0.5f, -1.f, -0.5f}, {0.5f, 1.f, 0.5f}},
                      MeshCase{PrimitiveMesh::Cylinder, {-0.5f, -1.f, -0.5f}, {0.5f, 1.f, 0.5f}},
                      MeshCase{PrimitiveMesh::Plane, {-5.f, 0.f, -5.f}, {5.f, 0.f, 5.f}},
                      MeshCase{PrimitiveMesh::Quad, {-0.5f, -0.5f, 0.f}, {0.5f, 0.5f, 0.f}}));

TEST(PrimitiveMesh, QuadFacesTheCameraAndCapsulesGrowWithTheirMiddle) {
  for (const MeshVertex& v : BuildPrimitiveMesh(PrimitiveMesh::Quad).vertices) {
    EXPECT_EQ(v.normal, glm::vec3(0, 0, -1));
  }
  for (float straight : {0.f, 0.5f, 3.f}) {
    float top = -1e9f;
    for (const MeshVertex& v : BuildCapsule(straight).vertices) top = std::max(top, v.position.y);
    EXPECT_NEAR(top, 0.5f + straight * 0.5f, 1e-5f) << straight;
  }
  // A broken length is no length, not a broken mesh.
  for (const MeshVertex& v : BuildCapsule(std::nanf("")).vertices) {
    EXPECT_TRUE(std::isfinite(v.position.y));
  }
}

// How far, in pixels, the equator of a sphere of this detail strays inside the true circle
// when the sphere's radius is `pixels` on screen: the deepest point of its edges.
float EquatorStray(MeshDetail detail, float pixels) {
  std::vector<glm::vec2> ring;
  for (const MeshVertex& v : BuildPrimitiveMesh(PrimitiveMesh::Sphere, detail).vertices) {
    if (std::abs(v.position.y) < 1e-5f) ring.emplace_back(v.position.x, v.position.z);
  }
  float side = 1.f;
  for (const glm::vec2& a : ring) {
    for (const glm::vec2& b : ring) {
      // The seam's two copies of one vertex are not a side.
      if (glm::distance(a, b) > 1e-4f) side = std::min(side, glm::distance(a, b));
    }
  }
  float nearest = 0.5f;
  for (const glm::vec2& a : ring) {
    for (const glm::vec2& b : ring) {
      // Neighbours on the ring: the edge between them is one of the polygon's sides.
      if (glm::distance(a, b) > 1e-4f && glm::distance(a, b) < 1.5f * side) {
        nearest = std::min(nearest, glm::length((a + b) * 0.5f));
      }
    }
  }
  return (0.5f - nearest) / 0.5f * pixels;
}

TEST(PrimitiveMesh, RoundMeshesGetTheFewestSidesThatKeepTheirOutlineWithinAPixel) {
  const MeshDetail coarser[] = {MeshDetail::Tiny, MeshDetail::Tiny, MeshDetail::Coarse,
                                MeshDetail::Medium};
  for (float pixels : {0.f, 4.f, 8.f, 12.f, 14.f, 25.f, 30.f, 60.f, 500.f}) {
    const MeshDetail detail = DetailForRadius(pixels);
    if (detail != MeshDetail::Fine) {
      EXPECT_LT(EquatorStray(detail, pixels), 1.f) << pixels;
    }
    if (detail != MeshDetail::Tiny) {
      EXPECT_GE(EquatorStray(coarser[static_cast<int>(detail)], pixels), 1.f) << pixels;
    }
  }
  EXPECT_EQ(DetailForRadius(4.f), MeshDetail::Tiny);
  EXPECT_EQ(DetailForRadius(10.f), MeshDetail::Coarse);
  EXPECT_EQ(DetailForRadius(25.f), MeshDetail::Medium);
  EXPECT_EQ(DetailForRadius(500.f), MeshDetail::Fine);
  EXPECT_EQ(DetailForRadius(std::nanf("")), MeshDetail::Fine);
  for (float straight : {0.f, 1.f}) {
    for (MeshDetail detail : {MeshDetail::Tiny, MeshDetail::Fine}) {
      const MeshData capsule = BuildCapsule(straight, detail);
      for (size_t i = 0; i < capsule.indices.size(); i += 3) {
        const glm::vec3 a = capsule.vertices[capsule.indices[i]].position;
        const glm::vec3 b = capsule.vertices[capsule.indices[i + 1]].position;
        const glm::vec3 c = capsule.vertices[capsule.indices[i + 2]].position;
        ASSERT_GT(glm::length(glm::cross(b - a, c - a)), 1e-7f) << straight << " " << i / 3;
      }
    }
  }
  // Fewer sides, fewer triangles: that is what the detail is for.
  size_t triangles = 0;
  for (MeshDetail detail :
       {MeshDetail::Fine, MeshDetail::Medium, MeshDetail::Coarse, MeshDetail::Tiny}) {
    const size_t now = BuildCapsule(1.f, detail).indices.size();
    if (triangles) {
      EXPECT_LT(now, triangles);
    }
    triangles = now;
  }
}

TEST(PrimitiveMesh, ACylinderWithoutItsBandIsItsTwoEndsFacingAway) {
  const MeshData ends = BuildCylinderEnds(MeshDetail::Medium);
  const MeshData whole = BuildPrimitiveMesh(PrimitiveMesh::Cylinder, MeshDetail::Medium);
  int up = 0;
  int down = 0;
  for (size_t i = 0; i < ends.indices.size(); i += 3) {
    const glm::vec3 a = ends.vertices[ends.indices[i]].position;
    const glm::vec3 b = ends.vertices[ends.indices[i + 1]].position;
    const glm::vec3 c = ends.vertices[ends.indices[i + 2]].position;
    const glm::vec3 face = glm::cross(b - a, c - a);
    ASSERT_GT(std::abs(face.y), 0.f) << "a triangle of the band";
    (face.y > 0.f ? up : down) += 1;
    EXPECT_FLOAT_EQ(a.y, face.y > 0.f ? 1.f : -1.f);
  }
  EXPECT_EQ(up, SidesAround(MeshDetail::Medium));
  EXPECT_EQ(down, SidesAround(MeshDetail::Medium));
  EXPECT_EQ(ends.indices.size() + 6u * SidesAround(MeshDetail::Medium), whole.indices.size());
  // One end alone: the one facing the side asked for.
  for (const int side : {1, -1}) {
    const MeshData one = BuildCylinderEnds(MeshDetail::Medium, side);
    EXPECT_EQ(one.indices.size(), ends.indices.size() / 2);
    for (size_t i = 0; i < one.indices.size(); i += 3) {
      const glm::vec3 a = one.vertices[one.indices[i]].position;
      const glm::vec3 face = glm::cross(one.vertices[one.indices[i + 1]].position - a,
                                        one.vertices[one.indices[i + 2]].position - a);
      EXPECT_GT(face.y * static_cast<float>(side), 0.f) << side;
    }
  }
}

// ----------------------------------------------------------------------------- mesh renderer

class MeshRendererPlaceTest : public ::testing::Test {
 protected:
  TestContext ctx;
};

TEST_F(MeshRendererPlaceTest, PlainMeshSitsAtItsCenterAndSizeInTheObject) {
  GameObject& o = ctx.Create("o");
  o.transform().set_localPosition({1, 2, 3});
  o.transform().set_localScale({2, 2, 2});
  auto* r = o.AddComponent<MeshRenderer>();
  r->mesh = PrimitiveMesh::Cylinder;
  r->center = {0, 1, 0};
  r->size = {1, 0.5f, 1};
  MeshRenderer::Placement place;
  ASSERT_TRUE(r->Place(place));
  EXPECT_EQ(place.mesh, PrimitiveMesh::Cylinder);
  const glm::vec3 at(place.model * glm::vec4(0, 0, 0, 1));
  EXPECT_NEAR(glm::distance(at, glm::vec3(1, 4, 3)), 0.f, 1e-5f);
  EXPECT_NEAR(glm::length(glm::vec3(place.model[1])), 1.f, 1e-5f);  // 2 * 0.5
  EXPECT_NEAR(glm::length(glm::vec3(place.model[0])), 2.f, 1e-5f);
}

TEST_F(MeshRendererPlaceTest, FittedCollidersAreDrawnAtTheirPlaceAndSize) {
  GameObject& box = ctx.Create("box");
  box.transform().set_localPosition({0, 1, 0});
  box.transform().set_localScale({2, 1, 1});
  auto* b = box.AddComponent<BoxCollider>();
  b->set_size({1, 2, 3});
  b->set_center({0.5f, 0, 0});
  auto* br = box.AddComponent<MeshRenderer>();
  br->fitCollider = true;

  GameObject& ball = ctx.Create("ball");
  ball.transform().set_localScale({1, 3, 1});
  ball.AddComponent<SphereCollider>()->set_radius(0.25f);
  auto* sr = ball.AddComponent<MeshRenderer>();
  sr->fitCollider = true;
  sr->size = glm::vec3(2.f);

  GameObject& arm = ctx.Create("arm");
  auto* c = arm.AddComponent<CapsuleCollider>();
  c->set_radius(0.1f);
  c->set_height(1.f);
  c->set_direction(0);
  auto* cr = arm.AddComponent<MeshRenderer>();
  cr->fitCollider = true;

  MeshRenderer::Placement place;
  ASSERT_TRUE(br->Place(place));
  EXPECT_EQ(place.mesh, PrimitiveMesh::Box);
  EXPECT_NEAR(glm::distance(glm::vec3(place.model[3]), glm::vec3(1, 1, 0)), 0.f, 1e-5f);
  EXPECT_NEAR(glm::length(glm::vec3(place.model[0])), 2.f, 1e-5f);
  EXPECT_NEAR(glm::length(glm::vec3(place.model[1])), 2.f, 1e-5f);
  EXPECT_NEAR(glm::length(glm::vec3(place.model[2])), 3.f, 1e-5f);

  ASSERT_TRUE(sr->Place(place));
  EXPECT_EQ(place.mesh, PrimitiveMesh::Sphere);
  // Physics scales a sphere by the largest axis; the factor of 2 comes on top.
  for (int axis = 0; axis < 3; ++axis) {
    EXPECT_NEAR(glm::length(glm::vec3(place.model[axis])), 2.f * 0.25f * 3.f * 2.f, 1e-5f);
  }

  ASSERT_TRUE(cr->Place(place));
  EXPECT_EQ(place.mesh, PrimitiveMesh::Capsule);
  EXPECT_NEAR(place.capsuleStraight, (1.f - 0.2f) / 0.2f, 1e-4f);
  // Lying along X: the mesh's long axis (local Y) points along world X.
  const glm::vec3 along = glm::normalize(glm::vec3(place.model[1]));
  EXPECT_NEAR(std::abs(along.x), 1.f, 1e-5f);
}

TEST_F(MeshRendererPlaceTest, FittingWithoutAColliderDrawsNothing) {
  auto* r = ctx.Create("bare").AddComponent<MeshRenderer>();
  r->fitCollider = true;
  MeshRenderer::Placement place;
  EXPECT_FALSE(r->Place(place));
}

TEST(MeshRendererTemplate, TemplatesNameMeshesAndUnknownOnesAreRefused) {
  testing::TempAssets assets;
  assets.Write("Good", R"({"name": "Coin", "components": [{"type": "MeshRenderer",
      "mesh": "cylinder", "color": [1, 0.8, 0.2, 0.5], "lit": false, "castShadow": true,
      "center": [0, 1, 0], "size": [0.3, 0.02, 0.3]}]})");
  assets.Write("Bad", R"({"name": "Cone", "components": [{"type": "MeshRenderer",
      "mesh": "cone"}]})");
  EngineConfig config = TestContext::DefaultConfig();
  config.assetsDir = assets.dir();
  TestContext ctx(config);
  auto good = ctx.engine().Get<engine::AssetStore>().LoadTemplate("Good");
  ASSERT_TRUE(good);
  GameObject* coin = Instantiate(*good);
  ASSERT_NE(coin, nullptr);
  auto* r = coin->GetComponent<MeshRenderer>();
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->mesh, PrimitiveMesh::Cylinder);
  EXPECT_FLOAT_EQ(r->color.w, 0.5f);
  EXPECT_FALSE(r->lit);
  EXPECT_TRUE(r->castShadow);
  EXPECT_FLOAT_EQ(r->size.y, 0.02f);
  EXPECT_EQ(MeshRenderer::all().back(), r);
  std::string error;
  EXPECT_FALSE(ctx.engine().Get<engine::AssetStore>().LoadTemplate("Bad", &error));
  EXPECT_NE(error.find("cone"), std::string::npos) << error;
}

// ----------------------------------------------------------------------------- text layout

float Monospace(std::string_view s) {
  return static_cast<float>(s.size()) * 10.f;
}

struct BreakCase {
  const char* text;
  float width;
  std::vector<std::string> lines;
};

class TextLayoutBreakTest : public ::testing::TestWithParam<BreakCase> {};

TEST_P(TextLayoutBreakTest, BreaksAtNewlinesAndBetweenWords) {
  const BreakCase& c = GetParam();
  EXPECT_EQ(TextLayout::BreakLines(c.text, c.width, Monospace), c.lines) << c.text;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextLayoutBreakTest,
    ::testing::Values(BreakCase{"PLAY", 100, {"PLAY"}}, BreakCase{"", 100, {""}},
                      BreakCase{"FPS: 60\nRES", 0, {"FPS: 60", "RES"}},
                      BreakCase{"a\r\nb", 0, {"a", "b"}},
                      BreakCase{"strike the pose", 90, {"strike", "the pose"}},
                      BreakCase{"supercalifragilistic yes", 50, {"supercalifragilistic", "yes"}},
                      BreakCase{"two  spaces", 200, {"two  spaces"}},
                      BreakCase{"one\n\nthree", 100, {"one", "", "three"}}));

TEST(TextLayout, AlignsLinesAndBlocksInTheirBox) {
  struct Case {
    TextAlignment alignment;
    float x;
    float y;
  };
  const Case cases[] = {
      {TextAlignment::UpperLeft, 0, 60},     {TextAlignment::UpperCenter, 30, 60},
      {TextAlignment::UpperRight, 60, 60},   {TextAlignment::MiddleLeft, 0, 30},
      {TextAlignment::MiddleCenter, 30, 30}, {TextAlignment::MiddleRight, 60, 30},
      {TextAlignment::LowerLeft, 0, 0},      {TextAlignment::LowerCenter, 30, 0},
      {TextAlignment::LowerRight, 60, 0},
  };
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(TextLayout::LineOffset(c.alignment, 40, 100), c.x);
    EXPECT_FLOAT_EQ(TextLayout::BlockOffset(c.alignment, 40, 100), c.y);
  }
}

// ----------------------------------------------------------------------------- letterbox

TEST(Letterbox, FitsTheFrameCentredWithBarsOnTheSpareSides) {
  struct Case {
    glm::ivec2 render, drawable;
    int x, y, w, h;
  };
  const Case cases[] = {
      {{540, 960}, {540, 960}, 0, 0, 540, 960},      // exact
      {{540, 960}, {1080, 1920}, 0, 0, 1080, 1920},  // high density
      {{540, 960}, {1000, 960}, 230, 0, 540, 960},   // wide window: bars left and right
      {{540, 960}, {540, 1200}, 0, 120, 540, 960},   // tall window: bars above and below
      {{405, 720}, {540, 960}, 0, 0, 540, 960},      // the governor's 75 %
      {{540, 960}, {0, 0}, 0, 0, 1, 1},              // minimized
  };
  for (const Case& c : cases) {
    const Letterbox box = Letterbox::Fit(c.render, c.drawable);
    EXPECT_EQ(box.x, c.x);
    EXPECT_EQ(box.y, c.y);
    EXPECT_EQ(box.width, c.w);
    EXPECT_EQ(box.height, c.h);
  }
}

TEST(Letterbox, WindowPointsBecomeRenderPixelsFromTheBottomLeft) {
  // A 1000x960 drawable on a 500x480 window (twice as dense), frame 540x960 in the middle.
  const Letterbox box = Letterbox::Fit({540, 960}, {1000, 960});
  const glm::vec2 window(500, 480);
  const glm::vec2 drawable(1000, 960);
  const glm::vec2 topLeft = box.ToRender({115, 0}, window, drawable);
  EXPECT_NEAR(topLeft.x, 0.f, 1e-3f);
  EXPECT_NEAR(topLeft.y, 960.f, 1e-3f);
  const glm::vec2 centre = box.ToRender({250, 240}, window, drawable);
  EXPECT_NEAR(centre.x, 270.f, 1e-3f);
  EXPECT_NEAR(centre.y, 480.f, 1e-3f);
  EXPECT_TRUE(box.OnFrame(centre));
  EXPECT_FALSE(box.OnFrame(box.ToRender({20, 240}, window, drawable)));  // on the left bar
  for (const glm::vec2 p : {glm::vec2(0, 0), glm::vec2(270, 480), glm::vec2(539, 17)}) {
    const glm::vec2 back = box.ToRender(box.FromRender(p, window, drawable), window, drawable);
    EXPECT_NEAR(back.x, p.x, 1e-3f);
    EXPECT_NEAR(back.y, p.y, 1e-3f);
  }
  const glm::vec2 corner = box.FromRender({0, 960}, window, drawable);
  EXPECT_NEAR(corner.x, 115.f, 1e-3f);
  EXPECT_NEAR(corner.y, 0.f, 1e-3f);
}

// ----------------------------------------------------------------------------- frame limiter

TEST(FrameLimiter, SleepsOutTheRestOfEachFrameAndNeverRushesToCatchUp) {
  FrameLimiter limiter;
  EXPECT_DOUBLE_EQ(FrameLimiter::Period(30), 1.0 / 30);
  EXPECT_DOUBLE_EQ(FrameLimiter::Period(-1), 1.0 / 60);
  EXPECT_NEAR(limiter.Delay(10.0, 50), 0.02, 1e-9);     // the first frame
  EXPECT_NEAR(limiter.Delay(10.025, 50), 0.015, 1e-9);  // due at 10.04
  // An early wake does not shift the schedule: the next is still due at 10.06.
  EXPECT_NEAR(limiter.Delay(10.039, 50), 0.021, 1e-9);
  // Far behind (a stall): start afresh instead of running frames back to back.
  EXPECT_NEAR(limiter.Delay(12.0, 50), 0.0, 1e-9);
  EXPECT_NEAR(limiter.Delay(12.001, 50), 0.019, 1e-9);
}

// ----------------------------------------------------------------------------- window input

class SdlInputBridgeTest : public ::testing::Test {
 protected:
  SdlInputBridgeTest() {
    bridge.set_listener([this](const PointerEvent* p) {
      if (p) {
        pointers.push_back(*p);
      } else {
        ++backs;
      }
    });
    // A 1000x960 window showing a 540x960 frame between bars.
    geometry.window = {1000, 960};
    geometry.drawable = {1000, 960};
    geometry.box = Letterbox::Fit({540, 960}, {1000, 960});
  }
  InputSystem& input() { return *ctx.engine().FindSystem<InputSystem>(); }
  void Mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.x = x;
      e.motion.y = y;
    } else {
      e.button.x = x;
      e.button.y = y;
      e.button.button = button;
    }
    EXPECT_TRUE(bridge.Handle(e, geometry, input()));
  }
  void Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    EXPECT_TRUE(bridge.Handle(e, geometry, input()));
  }

  TestContext ctx;
  SdlInputBridge bridge;
  SdlInputBridge::Geometry geometry;
  std::vector<PointerEvent> pointers;
  int backs = 0;
};

TEST_F(SdlInputBridgeTest, TheLeftButtonIsFingerZeroInRenderPixels) {
  Mouse(SDL_MOUSEBUTTONDOWN, 230 + 270, 960 - 100);
  Mouse(SDL_MOUSEMOTION, 230 + 300, 960 - 120);
  Mouse(SDL_MOUSEBUTTONUP, 230 + 300, 960 - 120);
  ASSERT_EQ(pointers.size(), 3u);
  EXPECT_EQ(pointers[0].kind, PointerEvent::Kind::Down);
  EXPECT_EQ(pointers[0].finger, 0);
  EXPECT_NEAR(pointers[0].x, 270.f, 1e-3f);
  EXPECT_NEAR(pointers[0].y, 100.f, 1e-3f);
  EXPECT_EQ(pointers[1].kind, PointerEvent::Kind::Move);
  EXPECT_EQ(pointers[2].kind, PointerEvent::Kind::Up);
  EXPECT_NEAR(pointers[2].y, 120.f, 1e-3f);
  ctx.Frames(1);
  EXPECT_NEAR(input().mousePosition().x, 300.f, 1e-3f);
}

TEST_F(SdlInputBridgeTest, PressesOnTheBarsAndOtherButtonsAreNotPresses) {
  Mouse(SDL_MOUSEBUTTONDOWN, 100, 500);  // the left bar
  Mouse(SDL_MOUSEBUTTONUP, 100, 500);
  Mouse(SDL_MOUSEBUTTONDOWN, 500, 500, SDL_BUTTON_RIGHT);
  EXPECT_TRUE(pointers.empty());
  // Dragged off the frame while held, the finger stays on its edge.
  Mouse(SDL_MOUSEBUTTONDOWN, 500, 500);
  Mouse(SDL_MOUSEMOTION, 990, 500);
  ASSERT_EQ(pointers.size(), 2u);
  EXPECT_LT(pointers[1].x, 540.f);
  EXPECT_GT(pointers[1].x, 539.f);
}

TEST_F(SdlInputBridgeTest, TouchesAreFingersFromOneAndClicksFromTouchesAreIgnored) {
  Finger(SDL_FINGERDOWN, 77, 0.5f, 0.5f);
  Finger(SDL_FINGERDOWN, 78, 0.4f, 0.5f);
  Finger(SDL_FINGERUP, 77, 0.5f, 0.5f);
  Finger(SDL_FINGERDOWN, 79, 0.5f, 0.25f);
  ASSERT_EQ(pointers.size(), 4u);
  EXPECT_EQ(pointers[0].finger, 1);
  EXPECT_EQ(pointers[1].finger, 2);
  EXPECT_EQ(pointers[2].finger, 1);
  EXPECT_EQ(pointers[3].finger, 1);  // the freed slot
  EXPECT_NEAR(pointers[3].y, 720.f, 1e-3f);
  SDL_Event fromTouch{};
  fromTouch.type = SDL_MOUSEBUTTONDOWN;
  fromTouch.button.which = SDL_TOUCH_MOUSEID;
  fromTouch.button.button = SDL_BUTTON_LEFT;
  fromTouch.button.x = 500;
  fromTouch.button.y = 500;
  EXPECT_TRUE(bridge.Handle(fromTouch, geometry, input()));
  EXPECT_EQ(pointers.size(), 4u);
}

TEST_F(SdlInputBridgeTest, LosingFocusLiftsWhatIsHeldWhereItLastWas) {
  // The window loses focus mid-press (another window comes up, the player switches away): the
  // release happens elsewhere and never comes here.
  Mouse(SDL_MOUSEBUTTONDOWN, 230 + 270, 960 - 100);
  Mouse(SDL_MOUSEMOTION, 230 + 300, 960 - 120);
  Finger(SDL_FINGERDOWN, 77, 0.5f, 0.5f);
  SDL_Event lost{};
  lost.type = SDL_WINDOWEVENT;
  lost.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  bridge.Handle(lost, geometry, input());
  ctx.Frames(1);
  EXPECT_FALSE(input().mouseHeld());
  EXPECT_EQ(input().touchCount(), 0);
  ASSERT_EQ(pointers.size(), 5u);
  EXPECT_EQ(pointers[3].kind, PointerEvent::Kind::Up);
  EXPECT_EQ(pointers[3].finger, 0);
  EXPECT_NEAR(pointers[3].x, 300.f, 1e-3f);
  EXPECT_NEAR(pointers[3].y, 120.f, 1e-3f);
  EXPECT_EQ(pointers[4].kind, PointerEvent::Kind::Up);
  EXPECT_EQ(pointers[4].finger, 1);
  EXPECT_NEAR(pointers[4].x, 270.f, 1e-3f);
  EXPECT_NEAR(pointers[4].y, 480.f, 1e-3f);

  // Back in the window, the next press is a press, and a late release of the old one is not.
  Mouse(SDL_MOUSEBUTTONUP, 230 + 300, 960 - 120);
  Mouse(SDL_MOUSEBUTTONDOWN, 230 + 100, 960 - 200);
  ASSERT_EQ(pointers.size(), 6u);
  EXPECT_EQ(pointers[5].kind, PointerEvent::Kind::Down);
  ctx.Frames(1);
  EXPECT_TRUE(input().mouseWentDown());
  EXPECT_NEAR(input().mousePosition().x, 100.f, 1e-3f);
}

TEST_F(SdlInputBridgeTest, EscapeAndTheBackKeyAreTheBackKey) {
  for (SDL_Scancode key : {SDL_SCANCODE_ESCAPE, SDL_SCANCODE_AC_BACK}) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = key;
    EXPECT_TRUE(bridge.Handle(e, geometry, input()));
    e.key.repeat = 1;  // held down: still one press
    bridge.Handle(e, geometry, input());
  }
  SDL_Event other{};
  other.type = SDL_KEYDOWN;
  other.key.keysym.scancode = SDL_SCANCODE_A;
  EXPECT_FALSE(bridge.Handle(other, geometry, input()));
  EXPECT_EQ(backs, 2);
  ctx.Frames(1);
  EXPECT_TRUE(input().backKeyDown());
}

}  // namespace
}  // namespace engine
