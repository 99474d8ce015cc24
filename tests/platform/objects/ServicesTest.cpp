/*
 * Tests of the engine's services: random numbers, the log, device settings and the frame clock.
 * RandomSource and Log are used on their own, while the static Random, Application and Screen
 * calls are made with a TestContext alive.
 */
#include <gtest/gtest.h>

#include <set>

#include "TestContext.h"
#include "platform/objects/Application.h"
#include "platform/objects/Random.h"
#include "platform/objects/RandomSource.h"

namespace engine {
namespace {

using testing::TestContext;

TEST(Random, RangeIsHalfOpenAndSeededRunsRepeat) {
  RandomSource a(7);
  RandomSource b(7);
  std::set<int> seen;
  for (int i = 0; i < 2000; ++i) {
    int v = a.Range(1, 16);
    ASSERT_GE(v, 1);
    ASSERT_LT(v, 16);
    EXPECT_EQ(v, b.Range(1, 16));
    seen.insert(v);
  }
  // 1 to 15 have each come up, and 16 never did.
  EXPECT_EQ(seen.size(), 15u);
  EXPECT_EQ(a.Range(5, 5), 5);  // an empty range gives its start
  TestContext ctx;
  int first = Random::Range(0, 1000);
  TestContext again;
  // The first draw under a second context repeats the first draw under the first one.
  EXPECT_EQ(Random::Range(0, 1000), first);
}

TEST(Log, KeepsLevelsAndBoundsItsMemory) {
  Log log;
  log.set_echo(false);
  log.set_capacity(10);
  for (int i = 0; i < 25; ++i) log.Warning("line " + std::to_string(i));
  // Only an upper bound, so the log may drop several old lines at once. The newest must remain.
  EXPECT_LE(log.lines().size(), 10u);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "line 24"));
  EXPECT_FALSE(log.Contains(LogLevel::Error, "line 24"));
  // Starts at another level, so the check below proves that parsing wrote it.
  LogLevel level = LogLevel::Info;
  EXPECT_TRUE(ParseLogLevel("error", level));
  EXPECT_EQ(level, LogLevel::Error);
  EXPECT_FALSE(ParseLogLevel("loud", level));
}

TEST(Application, DeviceSettingsAreRecorded) {
  TestContext ctx;
  EXPECT_DOUBLE_EQ(ctx.engine().clock().virtualFrameDelta(), 1.0 / 60);
  Application::set_targetFrameRate(30);
  Screen::set_sleepTimeout(Screen::kNeverSleep);
  EXPECT_EQ(Application::targetFrameRate(), 30);
  EXPECT_EQ(Screen::sleepTimeout(), -1);
  EXPECT_DOUBLE_EQ(ctx.engine().clock().virtualFrameDelta(), 1.0 / 30);
  ctx.Frames(3);
  // Three frames of 1/30 s each.
  EXPECT_NEAR(ctx.engine().clock().realtimeSinceStartup(), 0.1, 1e-9);
  EXPECT_EQ(Screen::width(), 1080);
  EXPECT_EQ(Screen::height(), 1920);
}

TEST(Clock, FrameDeltaIsClampedAndScaled) {
  TestContext ctx;
  ctx.engine().clock().set_timeScale(0.5);
  ctx.engine().Step(1.0);
  // The 1 s step is cut to 1/3 s, then halved by the time scale; real time still advances by the
  // full second.
  EXPECT_NEAR(ctx.engine().clock().unscaledDeltaTime(), 1.0 / 3.0, 1e-12);
  EXPECT_NEAR(ctx.engine().clock().deltaTime(), 1.0 / 6.0, 1e-12);
  EXPECT_NEAR(ctx.engine().clock().realtimeSinceStartup(), 1.0, 1e-12);
  // 1/6 s of game time holds eight 0.02 s physics steps.
  EXPECT_EQ(ctx.engine().fixedStepsCompleted(), 8);
}

}  // namespace
}  // namespace engine
