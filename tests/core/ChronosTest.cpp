/*
 * Queues delayed actions and steps the engine's clock to see when they fire: game-time waits
 * follow the time scale, real-time ones ignore it. The first call creates a hidden holder object
 * that later calls share. Each test makes its TestContext before the first wait, then runs frames,
 * since an action does not fire inside the call that queues it.
 */
#include <gtest/gtest.h>

#include "TestContext.h"
#include "core/Chronos.h"
#include "platform/objects/Time.h"

namespace {

using engine::LogLevel;
using engine::testing::TestContext;

// Counts root objects only; each comparison adds 0 or 1.
int CountNamed(TestContext& ctx, const std::string& name) {
  int n = 0;
  for (const auto& root : ctx.scene().roots()) n += root->name() == name;
  return n;
}

TEST(Chronos, FirstUseCreatesOneHiddenHolderAndLogsItsStart) {
  TestContext ctx;
  // One wait of each kind, so a separate holder per kind would show up as a count of 2.
  Chronos::WaitOnSecond([] {}, 1);
  Chronos::WaitOnRealtimeSecond([] {}, 1);
  EXPECT_EQ(CountNamed(ctx, "[UTILITY]Chronos"), 1);
  EXPECT_TRUE(ctx.scene().FindByPath("[UTILITY]Chronos")->hidden());
  EXPECT_EQ(ctx.log().Count(LogLevel::Info, "Chronos usage detected!!"), 1);
  EXPECT_EQ(ctx.log().Count(LogLevel::Info, "Chronos Init..."), 1);
  EXPECT_EQ(ctx.log().Count(LogLevel::Info, "Chronos Init Done!"), 0);
  ctx.Run(1.1);
  EXPECT_EQ(ctx.log().Count(LogLevel::Info, "Chronos Init Done!"), 1);
}

TEST(Chronos, GameTimeDelaysStretchWithTheTimeScaleAndRealTimeOnesDoNot) {
  TestContext ctx;
  engine::Time::set_timeScale(0.5f);
  // Stays negative if the action never runs, which fails the check on the time.
  double gameAt = -1;
  double realAt = -1;
  auto now = [&] { return ctx.engine().clock().realtimeSinceStartup(); };
  Chronos::WaitOnSecond([&] { gameAt = now(); }, 1);
  Chronos::WaitOnRealtimeSecond([&] { realAt = now(); }, 1);
  ctx.Run(2.1);
  // At half speed one game second takes two real ones. Actions fire on frames, so each may be off
  // by one frame of 1/60 s; 1e-9 allows for rounding.
  EXPECT_NEAR(gameAt, 2.0, 1.0 / 60 + 1e-9);
  EXPECT_NEAR(realAt, 1.0, 1.0 / 60 + 1e-9);
}

TEST(Chronos, PausedTimeHoldsGameTimeActionsOnly) {
  TestContext ctx;
  engine::Time::set_timeScale(0);
  bool game = false;
  bool real = false;
  Chronos::WaitOnSecond([&] { game = true; }, 0.1f);
  Chronos::WaitOnRealtimeSecond([&] { real = true; }, 0.1f);
  ctx.Run(1);
  EXPECT_FALSE(game);
  EXPECT_TRUE(real);
}

TEST(Chronos, ZeroDelayRunsOnALaterPassAndEachCallRunsItsOwnAction) {
  TestContext ctx;
  int a = 0;
  int b = 0;
  Chronos::WaitOnRealtimeSecond([&] { ++a; }, 0);
  Chronos::WaitOnRealtimeSecond([&] { ++b; }, 0);
  EXPECT_EQ(a + b, 0);
  ctx.Frames(1);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 1);
  // Further frames show that neither action repeats.
  ctx.Frames(5);
  EXPECT_EQ(a + b, 2);
}

TEST(Chronos, ASecondComponentDestroysItselfAndTheFirstStays) {
  TestContext ctx;
  Chronos::CheckInit();
  Chronos* first = Chronos::instance();
  // The reference reads as empty once its object is destroyed, where a plain pointer would dangle.
  engine::Ref<engine::GameObject> extra(ctx.Create("extra"));
  extra->AddComponent<Chronos>();
  ctx.Frames(1);
  EXPECT_FALSE(extra);
  EXPECT_EQ(Chronos::instance(), first);
}

}  // namespace
