#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestContext.h"
#include "platform/objects/Engine.h"
#include "platform/objects/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"

namespace engine {
namespace {

using testing::TestContext;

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

}  // namespace
}  // namespace engine
