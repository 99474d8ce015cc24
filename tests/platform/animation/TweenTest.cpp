/*
 * Drives tweens on transforms inside a complete test engine and checks where the values land as
 * simulated time passes. A test creates objects in a TestContext, starts tweens through Tweens,
 * advances the engine with Step, Run or Frames, and reads the transform back. Step feeds one exact
 * slice of time, which suits checks of carried-over time and start values, while Run covers a
 * longer span. The engine's active tween count shows that finished or dropped tweens are really
 * gone.
 */
#include <gtest/gtest.h>

#include "TestContext.h"
#include "platform/animation/Tweens.h"
#include "platform/assets/Objects.h"
#include "platform/objects/Time.h"
#include "platform/routines/TweenManager.h"

namespace engine {
namespace {

using testing::TestContext;

TEST(Tween, MovesWithOutQuadByDefaultAndCompletesOnce) {
  TestContext ctx;
  Transform& t = ctx.Create("t").transform();
  int completed = 0;
  Tweens::LocalMoveX(t, 10.f, 1.0).OnComplete([&] { ++completed; });
  // At half time the value moves 10 units a second, so the 0.35 tolerance below lets Run be off by
  // about 0.035 s.
  ctx.Run(0.5);
  // Out-quad at half time has covered three quarters of the way.
  EXPECT_NEAR(t.localPosition().x, 7.5f, 0.35f);
  // The total of 1.1 s runs past the end, so time left over must neither overshoot 10 nor complete
  // a second time.
  ctx.Run(0.6);
  EXPECT_FLOAT_EQ(t.localPosition().x, 10.f);
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(ctx.engine().tweens().activeCount(), 0u);
}

TEST(Tween, DelayIsUsedUpFirstAndTheRestCarriesIntoTheTween) {
  TestContext ctx;
  Transform& t = ctx.Create("t").transform();
  Tweens::LocalMoveX(t, 1.f, 1.0).SetDelay(0.25).SetEase(Ease::Linear);
  ctx.engine().Step(0.1);
  EXPECT_FLOAT_EQ(t.localPosition().x, 0.f);
  ctx.engine().Step(0.25);  // 0.15 finishes the delay, 0.1 moves
  EXPECT_NEAR(t.localPosition().x, 0.1f, 1e-5f);
}

TEST(Tween, StartValueIsReadWhenTheTweenStartsAfterItsDelay) {
  TestContext ctx;
  Transform& t = ctx.Create("t").transform();
  Tweens::LocalMoveX(t, 10.f, 1.0).SetDelay(0.5).SetEase(Ease::Linear);
  // Two steps use up the delay and two cover half the tween: 4 + (10 - 4) * 0.5 = 7. A start value
  // read at creation would give 5.
  t.set_localPosition({4, 0, 0});  // moved before the delay ends
  ctx.engine().Step(0.25);
  ctx.engine().Step(0.25);
  ctx.engine().Step(0.25);
  ctx.engine().Step(0.25);
  EXPECT_NEAR(t.localPosition().x, 7.f, 1e-4f);
}

TEST(Tween, UnscaledTweensRunWhileTimeIsStopped) {
  TestContext ctx;
  Transform& scaled = ctx.Create("s").transform();
  Transform& unscaled = ctx.Create("u").transform();
  Time::set_timeScale(0);
  Tweens::LocalMoveX(scaled, 1.f, 0.5);
  // SetUpdate(true) puts this tween on unscaled time, so a time scale of 0 does not hold it back.
  Tweens::LocalMoveX(unscaled, 1.f, 0.5).SetUpdate(true);
  ctx.Run(1);
  EXPECT_FLOAT_EQ(scaled.localPosition().x, 0.f);
  EXPECT_FLOAT_EQ(unscaled.localPosition().x, 1.f);
}

TEST(Tween, KillStopsEveryTweenOnTheTargetWithoutCompleting) {
  TestContext ctx;
  Transform& t = ctx.Create("t").transform();
  Transform& other = ctx.Create("o").transform();
  bool completed = false;
  Tweens::LocalMoveX(t, 1.f, 1.0).OnComplete([&] { completed = true; });
  Tweens::Scale(t, {2, 2, 2}, 1.0).OnComplete([&] { completed = true; });
  Tweens::LocalMoveX(other, 1.f, 1.0);
  ctx.Run(0.2);
  // The count covers the move and the scale on t; the tween on the other transform must survive
  // and reach its end.
  EXPECT_EQ(Tweens::Kill(t), 2);
  ctx.Run(1.0);
  EXPECT_FALSE(completed);
  EXPECT_LT(t.localPosition().x, 1.f);
  EXPECT_FLOAT_EQ(other.localPosition().x, 1.f);
}

TEST(Tween, DestroyedTargetDropsTheTween) {
  TestContext ctx;
  GameObject& go = ctx.Create("t");
  bool completed = false;
  Tweens::LocalMoveX(go.transform(), 1.f, 0.5).OnComplete([&] { completed = true; });
  // The target goes before the first update, while the tween is still waiting to run.
  Destroy(&go);
  ctx.Run(1);
  EXPECT_FALSE(completed);
  EXPECT_EQ(ctx.engine().tweens().activeCount(), 0u);
}

TEST(Tween, TweenAddedByACompletionFirstAdvancesOnTheNextUpdate) {
  TestContext ctx;
  Transform& t = ctx.Create("t").transform();
  Tweens::LocalMoveX(t, 1.f, 0.1).OnComplete([&] {
    Tweens::LocalMoveX(t, 2.f, 0.1).SetEase(Ease::Linear);
  });
  // This step ends the first tween exactly, and its completion adds the second. If the new tween
  // advanced in the same update, x would already be past 1. The next step takes it halfway: 1 + (2
  // - 1) * 0.5 = 1.5.
  ctx.engine().Step(0.1);
  EXPECT_FLOAT_EQ(t.localPosition().x, 1.f);
  ctx.engine().Step(0.05);
  EXPECT_NEAR(t.localPosition().x, 1.5f, 1e-4f);
}

TEST(Tween, RotateTurnsTheShortWayAcrossZero) {
  TestContext ctx;
  Transform& t = ctx.Create("t").transform();
  t.set_localEulerAngles({0, 350, 0});
  // From 350 to 10 is 20 degrees forward, so half of it lands on 360, which reads as 0.
  Tweens::Rotate(t, {0, 10, 0}, 0.5).SetEase(Ease::Linear);
  ctx.engine().Step(0.25);
  EXPECT_NEAR(t.eulerAngles().y, 0.f, 0.01f);  // through 0, not back through 180
  ctx.engine().Step(0.25);
  EXPECT_NEAR(t.eulerAngles().y, 10.f, 0.01f);
}

TEST(Tween, PunchShakesAroundTheStartAndEndsOnIt) {
  // 0.1 s at 10 a second is one step, raised to two; 0.5 s gives five. The list holds one point
  // more than the steps because it includes the start.
  EXPECT_EQ(Tweens::PunchWaypoints(0.1, 10, 1).size(), 3u);  // at least two steps
  auto points = Tweens::PunchWaypoints(0.5, 10, 1);
  ASSERT_EQ(points.size(), 6u);  // five steps
  EXPECT_FLOAT_EQ(points.front(), 0.f);
  EXPECT_FLOAT_EQ(points.back(), 0.f);
  EXPECT_GT(points[1], 0.f);
  EXPECT_LT(points[2], 0.f);
  EXPECT_GT(std::abs(points[1]), std::abs(points[3]));

  TestContext ctx;
  Transform& t = ctx.Create("t").transform();
  Tweens::PunchScale(t, {0.5f, 0.5f, 0.5f}, 0.5);
  float maxScale = 1.f;
  // The peak falls on no known frame, so the largest scale is sampled after every frame. The loop
  // also has to outlast the 0.5 s punch for the final check to hold.
  for (int i = 0; i < 40; ++i) {
    ctx.Frames(1);
    maxScale = std::max(maxScale, t.localScale().x);
  }
  EXPECT_GT(maxScale, 1.2f);
  EXPECT_FLOAT_EQ(t.localScale().x, 1.f);
}

TEST(Tween, BlendableMovesAddUp) {
  TestContext ctx;
  Transform& t = ctx.Create("t").transform();
  // The two moves end at different times, so x must keep its 1 while y is still moving.
  Tweens::BlendableMoveBy(t, {1, 0, 0}, 0.5);
  Tweens::BlendableMoveBy(t, {0, 2, 0}, 1.0);
  ctx.Run(1.1);
  EXPECT_NEAR(t.position().x, 1.f, 1e-4f);
  EXPECT_NEAR(t.position().y, 2.f, 1e-4f);
}

}  // namespace
}  // namespace engine
