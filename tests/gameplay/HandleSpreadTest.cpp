#include <gtest/gtest.h>

#include <cstdint>
#include <map>

#include "GameplayWorld.h"
#include "gameplay/HandleSpread.h"
#include "platform/objects/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace {

using gameplay_testing::GameplayWorld;

glm::vec2 Flat(const glm::vec3& v) {
  return {v.x, v.y};
}

struct OnceCase {
  const char* name;
  bool spread;  // a spread on the markers' screen
  // How often each shown ring is moved in a frame while a hand is held.
  uint32_t writes;
};

class HandleSpreadTest : public ::testing::TestWithParam<OnceCase> {};

// With a hand held every point puts its ring on itself each frame; a spread places the rings
// after them all, so it alone moves them, once a frame each.
TEST_P(HandleSpreadTest, ShownRingsAreMovedOnceAFrameByWhoeverPlacesThem) {
  GameplayWorld w;
  if (GetParam().spread) w.hud->gameObject().AddComponent<HandleSpread>();
  w.LoadLevel(1);
  w.wall(0)->isMove = false;
  w.wall(1)->isMove = false;
  w.Play();
  PointMovement* hand = w.point(0, 0);
  const glm::vec2 at = Flat(w.ScreenOf(hand->transform().position()));
  w.Press(at);
  w.Frames(1);
  w.Move(at + glm::vec2(0.f, 60.f));
  w.Frames(2);
  ASSERT_TRUE(w.player(0)->isMoving);

  std::map<const engine::Image*, uint32_t> before;
  for (engine::Image* ring : w.markers) {
    if (ring->gameObject().activeInHierarchy()) before[ring] = ring->transform().localWrites();
  }
  ASSERT_GE(before.size(), 5u);
  w.Frames(1);
  for (const auto& [ring, writes] : before) {
    EXPECT_EQ(ring->transform().localWrites() - writes, GetParam().writes)
        << ring->gameObject().name();
  }
}

INSTANTIATE_TEST_SUITE_P(Rings, HandleSpreadTest,
                         ::testing::Values(OnceCase{"ByTheSpread", true, 1},
                                           OnceCase{"ByTheirPointsWithoutOne", false, 1}),
                         [](const ::testing::TestParamInfo<OnceCase>& p) { return p.param.name; });

// The whole-body point itself stays put while it is dragged (the body root moves instead); its
// ring goes down with the body, under the finger, clear of the lowered face, and is where the
// point lands when it is let go.
TEST(HandleSpread, AHeldWholeBodyRingGoesDownWithTheBody) {
  GameplayWorld w(7, POSEWALL_ASSET_DIR);
  w.hud->gameObject().AddComponent<HandleSpread>();
  w.LoadLevel(1);
  w.wall(0)->isMove = false;
  w.Play();
  w.Frames(2);
  PointMovement* body = w.point(0, 9);
  engine::Image* ring = body->boneImage.get();
  ASSERT_NE(ring, nullptr);
  const glm::vec3 rest = body->transform().position();
  const glm::vec2 start = Flat(ring->transform().position());
  w.Press(Flat(w.ScreenOf(rest)));
  w.Frames(1);
  const glm::vec2 finger = Flat(w.ScreenOf(rest + glm::vec3(0.f, -0.7f, 0.f)));
  w.Move(finger);
  w.Frames(3);
  ASSERT_LT(body->boneObject->transform().position().y, -0.6f);
  const glm::vec2 held = Flat(ring->transform().position());
  const float radius =
      0.5f * dynamic_cast<engine::RectTransform&>(ring->transform()).screenRect().width;
  EXPECT_LT(glm::distance(held, finger), radius)
      << "the ring stayed at " << start.y << " with the finger at " << finger.y;
  const HandleLayout::Disc face = HandleSpread::FaceOf(*w.player(0), *w.camera);
  ASSERT_GT(face.radius, 0.f);
  EXPECT_FALSE(HandleLayout::Overlap(held, radius, face.centre, face.radius, 0.f))
      << "the held ring covers the face";

  w.Release(finger);
  w.Frames(2);
  // Free again, it may be spread a little from its neighbours, no more.
  EXPECT_LT(glm::distance(Flat(ring->transform().position()), held), 0.5f * radius)
      << "the ring jumped when it was let go";
}

}  // namespace
