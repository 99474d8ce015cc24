#include <gtest/gtest.h>

#include "GameplayWorld.h"

namespace {

using gameplay_testing::GameplayWorld;

// The game's own hero, crouched and stood up again by its whole-body point, as a finger would.
class HeroFeetTest : public ::testing::Test {
 protected:
  static constexpr int kBodyPoint = 9;
  static constexpr int kLeftFoot = 2;
  static constexpr int kRightFoot = 3;
  static constexpr float kCrouch = -0.45f;

  HeroFeetTest() : w(7, POSEWALL_ASSET_DIR) {
    w.LoadLevel(5);
    w.Play();
    w.Frames(2);
  }

  float FootX(int point) {
    return w.point(0, static_cast<size_t>(point))->transform().position().x;
  }

  // Moves the held body point from `from` to `to` times the crouch depth, over 20 frames,
  // checking on the way that the shins never cross.
  void Slide(const glm::vec3& rest, float from, float to) {
    for (int i = 1; i <= 20; ++i) {
      float depth = from + (to - from) * static_cast<float>(i) / 20.f;
      glm::vec3 at = w.ScreenOf(rest + glm::vec3(0.f, kCrouch * depth, 0.f));
      w.Move({at.x, at.y});
      w.Frames(1);
      ASSERT_LT(FootX(kLeftFoot), FootX(kRightFoot)) << "the shins crossed at depth " << depth;
    }
  }

  GameplayWorld w;
};

TEST_F(HeroFeetTest, ACrouchSpreadsTheFeetAndStandingUpBringsThemBack) {
  const float left = FootX(kLeftFoot);
  const float right = FootX(kRightFoot);
  ASSERT_LT(left, right);
  const glm::vec3 rest = w.point(0, kBodyPoint)->transform().position();
  glm::vec3 start = w.ScreenOf(rest);
  w.Press({start.x, start.y});
  w.Frames(1);

  Slide(rest, 0.f, 1.f);
  w.Frames(30);
  const float crouchedLeft = FootX(kLeftFoot);
  const float crouchedRight = FootX(kRightFoot);
  EXPECT_LT(crouchedLeft, left - 0.2f) << "the left foot steps out to its own side";
  EXPECT_GT(crouchedRight, right + 0.2f) << "the right foot steps out to its own side";

  Slide(rest, 1.f, 0.f);
  w.Frames(30);
  w.Release({start.x, start.y});
  w.Frames(2);
  EXPECT_GT(FootX(kLeftFoot), crouchedLeft + 0.15f) << "the left foot comes back in";
  EXPECT_LT(FootX(kRightFoot), crouchedRight - 0.15f) << "the right foot comes back in";
  EXPECT_LE(FootX(kLeftFoot), left + 1e-4f) << "and stays on its own side";
  EXPECT_GE(FootX(kRightFoot), right - 1e-4f) << "and stays on its own side";
}

}  // namespace
