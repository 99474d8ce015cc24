#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestContext.h"
#include "platform/assets/Objects.h"
#include "platform/objects/Component.h"
#include "platform/objects/Time.h"

namespace engine {
namespace {

using testing::TestContext;

class Runner : public Component {
 public:
  std::vector<std::string> steps;

  Routine WaitGame(double s) {
    steps.push_back("begin");
    co_await WaitForSeconds{s};
    steps.push_back("end");
  }
  Routine WaitReal(double s) {
    co_await WaitForSecondsRealtime{s};
    steps.push_back("end");
  }
  Routine Frames(int n) {
    for (int i = 0; i < n; ++i) {
      co_await NextFrame{};
      steps.push_back("frame");
    }
  }
  Routine Fixed() {
    co_await WaitForFixedUpdate{};
    steps.push_back("fixed");
  }
  Routine Inner() {
    steps.push_back("inner begin");
    co_await WaitForSeconds{0.5};
    steps.push_back("inner end");
  }
  Routine Outer() {
    steps.push_back("outer begin");
    co_await Inner();
    steps.push_back("outer after inner");
    co_await Inner();
    steps.push_back("outer end");
  }
  Routine Immediate() {
    steps.push_back("no wait");
    co_return;
  }
};

double SecondsUntil(TestContext& ctx, Runner& r, size_t count) {
  double start = ctx.engine().clock().realtimeSinceStartup();
  for (int i = 0; i < 100000 && r.steps.size() < count; ++i) ctx.Frames(1);
  return ctx.engine().clock().realtimeSinceStartup() - start;
}

TEST(Routine, StartRunsToTheFirstWait) {
  TestContext ctx;
  Runner& r = ctx.Add<Runner>("r");
  RoutineHandle h = r.StartCoroutine(r.WaitGame(1));
  EXPECT_EQ(r.steps, (std::vector<std::string>{"begin"}));
  EXPECT_TRUE(ctx.engine().routines().IsRunning(h));
  RoutineHandle done = r.StartCoroutine(r.Immediate());
  EXPECT_FALSE(ctx.engine().routines().IsRunning(done));
}

TEST(Routine, GameTimeWaitsStretchWithTheTimeScale) {
  struct Case {
    double scale;
    double expectedRealSeconds;
  };
  for (Case c : {Case{1.0, 1.0}, Case{0.5, 2.0}}) {
    TestContext ctx;
    Runner& r = ctx.Add<Runner>("r");
    Time::set_timeScale(static_cast<float>(c.scale));
    r.StartCoroutine(r.WaitGame(1));
    EXPECT_NEAR(SecondsUntil(ctx, r, 2), c.expectedRealSeconds, 1.0 / 60 + 1e-9) << c.scale;
  }
}

TEST(Routine, TimeScaleZeroFreezesGameTimeAndPhysicsWaitsButNotRealTime) {
  TestContext ctx;
  Runner& game = ctx.Add<Runner>("game");
  Runner& fixed = ctx.Add<Runner>("fixed");
  Runner& real = ctx.Add<Runner>("real");
  Time::set_timeScale(0);
  game.StartCoroutine(game.WaitGame(0.1));
  fixed.StartCoroutine(fixed.Fixed());
  real.StartCoroutine(real.WaitReal(1));
  ctx.Run(3);
  EXPECT_EQ(game.steps.size(), 1u);
  EXPECT_TRUE(fixed.steps.empty());
  EXPECT_EQ(real.steps.size(), 1u);
  Time::set_timeScale(1);
  ctx.Run(0.2);
  EXPECT_EQ(game.steps.size(), 2u);
  EXPECT_EQ(fixed.steps.size(), 1u);
}

TEST(Routine, ZeroSecondWaitNeverEndsInTheFrameItBegan) {
  TestContext ctx;
  Runner& r = ctx.Add<Runner>("r");
  r.StartCoroutine(r.WaitGame(0));
  EXPECT_EQ(r.steps.size(), 1u);
  ctx.Frames(1);
  EXPECT_EQ(r.steps.size(), 2u);
}

TEST(Routine, NextFrameResumesOncePerFrame) {
  TestContext ctx;
  Runner& r = ctx.Add<Runner>("r");
  r.StartCoroutine(r.Frames(3));
  ctx.Frames(2);
  EXPECT_EQ(r.steps.size(), 2u);
  ctx.Frames(5);
  EXPECT_EQ(r.steps.size(), 3u);
}

TEST(Routine, NestedRoutinesRunAsStepsOfTheOuter) {
  TestContext ctx;
  Runner& r = ctx.Add<Runner>("r");
  r.StartCoroutine(r.Outer());
  EXPECT_EQ(r.steps, (std::vector<std::string>{"outer begin", "inner begin"}));
  ctx.Run(0.55);
  EXPECT_EQ(r.steps, (std::vector<std::string>{"outer begin", "inner begin", "inner end",
                                               "outer after inner", "inner begin"}));
  ctx.Run(0.5);
  EXPECT_EQ(r.steps.back(), "outer end");
  EXPECT_EQ(ctx.engine().routines().activeCount(), 0u);
}

TEST(Routine, StopEndsARoutineAndItsNestedOnes) {
  TestContext ctx;
  Runner& r = ctx.Add<Runner>("r");
  RoutineHandle h = r.StartCoroutine(r.Outer());
  r.StopCoroutine(h);
  r.StopCoroutine(h);  // twice is harmless
  ctx.Run(2);
  EXPECT_EQ(r.steps, (std::vector<std::string>{"outer begin", "inner begin"}));
}

TEST(Routine, RoutinesEndWhenTheOwnerIsDeactivatedOrDestroyed) {
  TestContext ctx;
  Runner& hidden = ctx.Add<Runner>("hidden");
  Runner& doomed = ctx.Add<Runner>("doomed");
  hidden.StartCoroutine(hidden.Frames(100));
  doomed.StartCoroutine(doomed.Frames(100));
  ctx.Frames(1);
  hidden.gameObject().SetActive(false);
  Destroy(&doomed.gameObject());
  ctx.Frames(1);
  EXPECT_EQ(ctx.engine().routines().activeCount(), 0u);
  hidden.gameObject().SetActive(true);
  ctx.Frames(3);
  EXPECT_EQ(hidden.steps.size(), 1u);
  // An inactive object cannot start routines.
  hidden.gameObject().SetActive(false);
  EXPECT_FALSE(hidden.StartCoroutine(hidden.Frames(1)).valid());
}

class SelfStopper : public Component {
 public:
  int resumed = 0;
  Routine Loop() {
    for (;;) {
      co_await NextFrame{};
      ++resumed;
      if (resumed == 2) gameObject().SetActive(false);
    }
  }
};

TEST(Routine, ARoutineThatDeactivatesItsOwnerStopsAfterItSuspends) {
  TestContext ctx;
  SelfStopper& s = ctx.Add<SelfStopper>("s");
  s.StartCoroutine(s.Loop());
  ctx.Frames(5);
  EXPECT_EQ(s.resumed, 2);
  EXPECT_EQ(ctx.engine().routines().activeCount(), 0u);
}

TEST(Routine, PhysicsStepWaitResumesAfterTheNextStep) {
  TestContext ctx;
  Runner& r = ctx.Add<Runner>("r");
  r.StartCoroutine(r.Fixed());
  int64_t before = ctx.engine().fixedStepsCompleted();
  while (r.steps.empty()) ctx.Frames(1);
  EXPECT_EQ(ctx.engine().fixedStepsCompleted(), before + 1);
}

}  // namespace
}  // namespace engine
