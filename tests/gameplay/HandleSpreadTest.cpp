#include <gtest/gtest.h>

#include <cstdint>
#include <map>

#include "GameplayWorld.h"
#include "gameplay/HandleSpread.h"
#include "platform/objects/GameObject.h"
#include "platform/ui/Image.h"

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

}  // namespace
