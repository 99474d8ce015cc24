#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "GameplayWorld.h"
#include "platform/physics/SphereCollider.h"

namespace {

using gameplay_testing::GameplayWorld;

struct SpinCase {
  bool rotate;
  bool x, y, z;
  bool otherWay;
};

glm::quat Turn(const glm::vec3& axis, float degrees) {
  return glm::angleAxis(glm::radians(degrees), axis);
}

float DegreesBetween(const glm::quat& a, const glm::quat& b) {
  float d = std::min(1.f, std::abs(glm::dot(glm::normalize(a), glm::normalize(b))));
  return glm::degrees(2.f * std::acos(d));
}

TEST(CoinBehaviour, SpinsAboutItsChosenOwnAxesInOrderAtItsPower) {
  const SpinCase cases[] = {{true, false, true, false, false},
                            {true, false, true, false, true},
                            {true, true, true, true, false},
                            {false, true, true, true, false}};
  for (const SpinCase& c : cases) {
    GameplayWorld w;
    auto& coin = w.ctx().Add<CoinBehaviour>("coin");
    coin.isRotate = c.rotate;
    coin.Xaxis = c.x;
    coin.Yaxis = c.y;
    coin.Zaxis = c.z;
    coin.m_RotationPower = 90;
    coin.m_OtherDirection = c.otherWay;
    w.Frames(30);
    EXPECT_EQ(coin.m_RotationPower, c.otherWay ? -90.f : 90.f);

    // Every frame turns about x, then the new y, then the newer z.
    const float step = coin.m_RotationPower / 60.f;
    glm::quat expected(1, 0, 0, 0);
    for (int i = 0; i < 30 && c.rotate; ++i) {
      if (c.x) expected = expected * Turn({1, 0, 0}, step);
      if (c.y) expected = expected * Turn({0, 1, 0}, step);
      if (c.z) expected = expected * Turn({0, 0, 1}, step);
    }
    glm::quat got = coin.transform().rotation();
    EXPECT_LT(DegreesBetween(got, expected), 0.1f);
  }
}

TEST(CoinBehaviour, TheOtherDirectionTurnsTheDefaultPowerRound) {
  GameplayWorld w;
  auto& coin = w.ctx().Add<CoinBehaviour>("coin");
  coin.m_OtherDirection = true;
  w.Frames(3);
  EXPECT_EQ(coin.m_RotationPower, -5.f);
}

TEST(CoinBehaviour, ABodyTouchBurstsTheCoinAndAnyOtherTouchLeavesIt) {
  for (const char* tag : {"Player", "Wall"}) {
    GameplayWorld w;
    w.LoadLevel(1);
    engine::Ref<engine::GameObject> coin(w.Find("Coin"));
    ASSERT_TRUE(coin);
    const glm::vec3 at = coin->transform().position();
    engine::GameObject& hand = w.ctx().Create("hand");
    hand.set_tag(tag);
    hand.AddComponent<engine::SphereCollider>()->set_radius(0.05f);
    hand.transform().set_position(at + glm::vec3(0.1f, 0.f, 0.f));
    w.Run(0.3);
    const bool player = std::string(tag) == "Player";
    EXPECT_EQ(static_cast<bool>(coin), !player) << tag;
    engine::GameObject* burst = w.ctx().scene().FindByPath("BeamupCloudYellow");
    ASSERT_EQ(burst != nullptr, player) << tag;
    if (burst) {
      EXPECT_NEAR(glm::distance(burst->transform().position(), at), 0.f, 1e-4f);
      EXPECT_EQ(burst->parent(), nullptr);
    }
    EXPECT_EQ(w.game->Money(), 100) << "a coin pays nothing";
  }
}

}  // namespace
