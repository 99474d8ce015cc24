#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "TestContext.h"
#include "platform/objects/Engine.h"
#include "platform/objects/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsState.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace engine {
namespace {

using testing::TestContext;

class LandingCounter : public Component {
 public:
  int landings = 0;
  void OnCollisionEnter(const Collision& /*collision*/) override { ++landings; }
};

TEST(PhysicsLimit, CollidersPastTheLimitAreRefusedWithOneWarningUntilThereIsRoom) {
  TestContext ctx;
  PhysicsWorld& world = *ctx.engine().FindSystem<PhysicsWorld>();
  EXPECT_EQ(PhysicsWorld::kMaxColliders, 100000u);
  world.set_colliderLimit(3);
  std::vector<BoxCollider*> boxes;
  for (int i = 0; i < 5; ++i) {
    GameObject& o = ctx.Create("Box" + std::to_string(i));
    o.transform().set_position({static_cast<float>(i) * 3.f, 0.f, 0.f});
    boxes.push_back(o.AddComponent<BoxCollider>());
  }
  ctx.Frames(2);
  EXPECT_EQ(world.colliderCount(), 3u);
  EXPECT_EQ(ctx.log().Count(LogLevel::Warning, "refused"), 1);
  EXPECT_EQ(ctx.log().Count(LogLevel::Warning, "'Box3'"), 1);
  RaycastHit hit;
  EXPECT_FALSE(world.Raycast({12.f, 5.f, 0.f}, {0.f, -1.f, 0.f}, hit, 10.f, true))
      << "a refused collider takes no part";

  boxes[0]->set_enabled(false);
  boxes[4]->set_enabled(false);
  boxes[4]->set_enabled(true);
  ctx.Frames(2);
  EXPECT_EQ(world.colliderCount(), 3u);
  EXPECT_TRUE(world.Raycast({12.f, 5.f, 0.f}, {0.f, -1.f, 0.f}, hit, 10.f, true));
  EXPECT_EQ(ctx.log().Count(LogLevel::Warning, "refused"), 1);
}

// Bullet keeps its contacts in pools of a fixed size; more touching pairs than a pool holds
// still each land once and stay at rest.
TEST(PhysicsLimit, MoreTouchingPairsThanBulletsPoolsHoldAllLandAndRest) {
  TestContext ctx;
  const int count = 2 * std::max(PhysicsState::kManifoldPool, PhysicsState::kAlgorithmPool);
  std::vector<LandingCounter*> balls;
  for (int i = 0; i < count; ++i) {
    const glm::vec3 spot(static_cast<float>(i % 32) * 3.f, 0.f, static_cast<float>(i / 32) * 3.f);
    GameObject& floor = ctx.Create("Floor" + std::to_string(i));
    floor.transform().set_position(spot + glm::vec3(0.f, -0.5f, 0.f));
    floor.AddComponent<BoxCollider>()->set_size({2.f, 1.f, 2.f});
    GameObject& ball = ctx.Create("Ball" + std::to_string(i));
    ball.transform().set_position(spot + glm::vec3(0.f, 1.f, 0.f));
    ball.AddComponent<Rigidbody>();
    ball.AddComponent<SphereCollider>();
    balls.push_back(ball.AddComponent<LandingCounter>());
  }
  ctx.Run(2.0);
  for (LandingCounter* ball : balls) {
    EXPECT_EQ(ball->landings, 1) << ball->gameObject().name();
    EXPECT_NEAR(ball->transform().position().y, 0.5f, 0.02f) << ball->gameObject().name();
  }
}

}  // namespace
}  // namespace engine
