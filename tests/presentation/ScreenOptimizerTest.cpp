/*
 * Checks a component that measures the frame rate and lowers the screen resolution when it is too
 * low. Each frame updates a smoothed frame time, the rate derived from it and a running time t.
 * CheckFPS arms a single check, which decides once t has reached three seconds and then disarms
 * itself; the fixed settings bypass it. Sizes are worked out from the resolution found at
 * start-up, so repeated changes do not compound.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "TestContext.h"
#include "platform/assets/Objects.h"
#include "platform/assets/Template.h"
#include "platform/objects/Application.h"
#include "platform/objects/Time.h"
#include "platform/ui/Text.h"
#include "presentation/PresentationTypes.h"
#include "presentation/ScreenOptimizer.h"

namespace {

using engine::Screen;
using engine::Text;
using engine::testing::TestContext;

class ScreenOptimizerTest : public ::testing::Test {
 protected:
  ScreenOptimizerTest() {
    engine::EngineConfig config = TestContext::DefaultConfig();
    config.screenWidth = 1080;
    config.screenHeight = 2340;
    ctx_ = std::make_unique<TestContext>(config);
    gov_ = &ctx_->Add<ScreenOptimizer>("governor");
  }
  // Optional: several tests run without labels, so the component has to work when they are unset.
  void AddLabels() {
    gov_->fpsText = &ctx_->Add<Text>("fps");
    gov_->avgFpsText = &ctx_->Add<Text>("avg");
    gov_->reso = &ctx_->Add<Text>("reso");
    gov_->resoAfter = &ctx_->Add<Text>("resoAfter");
  }
  static std::string Size() {
    return std::to_string(Screen::width()) + "x" + std::to_string(Screen::height());
  }

  std::unique_ptr<TestContext> ctx_;
  ScreenOptimizer* gov_ = nullptr;
};

TEST_F(ScreenOptimizerTest, DecisionScalesWithTheRateBetweenTheFloorAndFullSize) {
  struct Case {
    float fps;
    const char* size;
  };
  // The sizes fit a rate rounded up, divided by 30 and kept between 12/30 and 1. For 24.6 that is
  // 25/30, and 1080 x 25/30 = 900; 10 is raised to 12, giving 432. Large sizes after small ones
  // show that the start-up size is the base.
  const std::vector<Case> cases = {{24.6f, "900x1950"},    {10.f, "432x936"},  {12.f, "432x936"},
                                   {29.2f, "1080x2340"},   {20.f, "720x1560"}, {60.f, "1080x2340"},
                                   {INFINITY, "1080x2340"}};
  AddLabels();
  ctx_->Frames(1);
  for (const Case& c : cases) {
    gov_->ChangeScreenResolution(c.fps);
    EXPECT_EQ(Size(), c.size) << c.fps;
    EXPECT_TRUE(Screen::fullScreen());
    EXPECT_EQ(gov_->resoAfter->text, std::string("ResoAfter\n") + c.size);
  }
  EXPECT_EQ(gov_->scrWidth, 1080);
  EXPECT_EQ(gov_->scrHeight, 2340);
}

TEST_F(ScreenOptimizerTest, FixedSettingsScaleTheStartUpSizeAndLeaveTheCheckAlone) {
  AddLabels();
  ctx_->Frames(1);
  EXPECT_EQ(gov_->reso->text, "Resolution\n1080x2340");
  gov_->CheckFPS();
  struct Case {
    std::function<void(ScreenOptimizer&)> set;
    const char* label;
  };
  // The 75% setting comes back after 50% to prove that it scales 1080 and not the 540 then in use.
  const std::vector<Case> cases = {
      {[](ScreenOptimizer& g) { g.ChangeResolutionTo75(); }, "ResoAfter\n810x1755\n75%"},
      {[](ScreenOptimizer& g) { g.ChangeResolution50(); }, "ResoAfter\n540x1170\n50%"},
      {[](ScreenOptimizer& g) { g.ChangeResolutionTo75(); }, "ResoAfter\n810x1755\n75%"},
      {[](ScreenOptimizer& g) { g.ChangeResolutionNormal(); }, "ResoAfter\n1080x2340\n100%"},
  };
  for (const Case& c : cases) {
    c.set(*gov_);
    EXPECT_EQ(gov_->resoAfter->text, c.label);
    EXPECT_TRUE(Screen::fullScreen());
  }
  EXPECT_TRUE(gov_->checkFPS);
  EXPECT_FALSE(gov_->scrn);
}

TEST_F(ScreenOptimizerTest, ScaledSizesRoundUp) {
  // Set before the first frame, so this becomes the start-up size. The odd numbers expose the
  // rounding: 1081 x 0.75 = 810.75 gives 811, and 1081 x 25/30 = 900.83 gives 901.
  Screen::SetResolution(1081, 2341, false);
  ctx_->Frames(1);
  gov_->ChangeResolutionTo75();
  EXPECT_EQ(Size(), "811x1756");
  gov_->ChangeScreenResolution(25.f);
  EXPECT_EQ(Size(), "901x1951");
}

TEST_F(ScreenOptimizerTest, MeasuresEveryFrameWithoutEverDecidingUnarmed) {
  AddLabels();
  ctx_->Run(10.0);
  EXPECT_NEAR(gov_->t, 10.f, 1e-3f);
  EXPECT_NEAR(gov_->deltaTime, 1.f / 60, 1e-5f);
  EXPECT_FLOAT_EQ(gov_->fps, 1.f / gov_->deltaTime);
  EXPECT_EQ(gov_->fpsText->text, "FPS: " + std::to_string(static_cast<int>(std::ceil(gov_->fps))));
  EXPECT_EQ(gov_->fCount, 0);
  EXPECT_FALSE(gov_->scrn);
  EXPECT_EQ(Size(), "1080x2340");
  EXPECT_EQ(gov_->avgFpsText->text, "");
}

TEST_F(ScreenOptimizerTest, LateCheckDecidesOnItsFirstFrame) {
  AddLabels();
  ctx_->Run(10.0);
  // Halves the size first, so the decision's return to full size can be seen.
  gov_->ChangeResolution50();
  gov_->CheckFPS();
  const float before = gov_->t;
  ctx_->Frames(1);
  EXPECT_TRUE(gov_->scrn);
  EXPECT_FALSE(gov_->checkFPS);
  EXPECT_EQ(gov_->fCount, 1);
  EXPECT_NEAR(gov_->t - before, 2.f / 60, 1e-4f);  // two measurements in that frame
  EXPECT_EQ(Size(), "1080x2340");                  // about 60 per second: full size again
  EXPECT_EQ(gov_->resoAfter->text, "ResoAfter\n1080x2340");
  EXPECT_EQ(gov_->avgFpsText->text.rfind("AVGFPS:\n", 0), 0u);
  // Skips the eight characters of the heading, its line break included, to reach the number.
  EXPECT_NEAR(std::stof(gov_->avgFpsText->text.substr(8)), 60.f, 0.1f);
}

TEST_F(ScreenOptimizerTest, EarlyCheckRunsUntilThreeSecondsHaveBeenCounted) {
  ctx_->Run(0.5);
  gov_->CheckFPS();
  ctx_->Run(1.0);  // t advances twice as fast now: 2.5
  EXPECT_TRUE(gov_->checkFPS);
  EXPECT_FALSE(gov_->scrn);
  // t stands at 2.5 and needs another quarter second at double speed. From 0.5 to 3 in steps of
  // 2/60 makes 75 counted frames, give or take one for rounding.
  ctx_->Run(0.5);
  EXPECT_TRUE(gov_->scrn);
  EXPECT_FALSE(gov_->checkFPS);
  EXPECT_GE(gov_->t, 3.f);
  EXPECT_NEAR(gov_->fCount, 75, 1);
}

TEST_F(ScreenOptimizerTest, SlowFramesLowerTheResolutionOnce) {
  // Matches the step length used below, so the smoothed rate is 20 from the start and 20/30 of
  // 1080 gives 720. Forty steps are ample, as t gains 0.1 in each and needs about 30.
  gov_->deltaTime = 0.05f;  // as the scene may set it
  gov_->CheckFPS();
  for (int i = 0; i < 40; ++i) ctx_->engine().Step(0.05);
  EXPECT_TRUE(gov_->scrn);
  EXPECT_EQ(Size(), "720x1560");
  // A second call never re-arms the check, even after the decision.
  gov_->ChangeResolutionNormal();
  gov_->CheckFPS();
  int counted = gov_->fCount;
  for (int i = 0; i < 100; ++i) ctx_->engine().Step(0.05);
  EXPECT_FALSE(gov_->checkFPS);
  EXPECT_EQ(gov_->fCount, counted);
  EXPECT_EQ(Size(), "1080x2340");
}

// The repeated call must neither restart nor cancel the check: t is about 2 after one second and
// passes 3 during the next.
TEST_F(ScreenOptimizerTest, SecondCheckCallDoesNothingWhileTheFirstRuns) {
  gov_->CheckFPS();
  ctx_->Run(1.0);
  gov_->CheckFPS();
  EXPECT_TRUE(gov_->checkFPS);
  EXPECT_TRUE(gov_->firstCheck);
  ctx_->Run(1.0);
  EXPECT_TRUE(gov_->scrn);
}

// Frames of zero length pull the smoothed time towards zero, so the rate climbs past 1000 and the
// decision is full size. The four seconds run beforehand put t past three, so one armed frame is
// enough.
TEST_F(ScreenOptimizerTest, PausedTimeMakesTheRateGrowAndKeepsFullSize) {
  AddLabels();
  ctx_->Run(4.0);
  gov_->ChangeResolution50();
  engine::Time::set_timeScale(0);
  const float before = gov_->deltaTime;
  ctx_->Run(1.0);
  EXPECT_LT(gov_->deltaTime, before);
  EXPECT_GT(gov_->fps, 1000.f);
  gov_->CheckFPS();
  ctx_->Frames(1);
  EXPECT_TRUE(gov_->scrn);
  EXPECT_EQ(Size(), "1080x2340");
}

// Paused from the first frame, the smoothed time is exactly zero, and the division gives infinity,
// which the label must print as text.
TEST_F(ScreenOptimizerTest, RateOverNoTimeAtAllShowsAsInfinite) {
  AddLabels();
  engine::Time::set_timeScale(0);
  ctx_->Frames(1);
  EXPECT_EQ(gov_->deltaTime, 0.f);
  EXPECT_EQ(gov_->fpsText->text, "FPS: inf");
}

TEST_F(ScreenOptimizerTest, PreloadEndsAfterOnePhysicsStep) {
  struct Runner : engine::Component {
    bool done = false;
    engine::Routine Run(engine::Routine inner) {
      co_await std::move(inner);
      done = true;
    }
  };
  Runner& runner = ctx_->Add<Runner>("runner");
  // A frame is shorter than a physics step and may contain none, so the loop below runs frames
  // until the count moves.
  const int64_t steps = ctx_->engine().fixedStepsCompleted();
  runner.StartCoroutine(runner.Run(gov_->Preload()));
  EXPECT_FALSE(runner.done);
  while (ctx_->engine().fixedStepsCompleted() == steps) ctx_->Frames(1);
  EXPECT_TRUE(runner.done);
  EXPECT_EQ(Size(), "1080x2340");
}

TEST_F(ScreenOptimizerTest, SceneSetsTheStartValueAndTheLabels) {
  // The types have to be registered before a template that names them is instantiated.
  RegisterPresentationTypes(ctx_->engine().types());
  engine::Template tpl(nlohmann::json::parse(R"({
    "name": "Governor",
    "components": [{"type": "ScreenOptimizer", "deltaTime": 0.05, "fpsText": "#Fps:Text",
                    "avgFpsText": "#Avg:Text", "reso": "#Reso:Text",
                    "resoAfter": "#After:Text"}],
    "children": [{"name": "Fps", "components": [{"type": "Text"}]},
                 {"name": "Avg", "components": [{"type": "Text"}]},
                 {"name": "Reso", "components": [{"type": "Text"}]},
                 {"name": "After", "components": [{"type": "Text"}]}]
  })"));
  engine::GameObject* made = engine::Instantiate(tpl);
  ASSERT_NE(made, nullptr) << ctx_->log().lines().back().text;
  auto* gov = made->GetComponent<ScreenOptimizer>();
  EXPECT_FLOAT_EQ(gov->deltaTime, 0.05f);
  // One frame of 0.05 seconds with the same starting value gives a steady rate of 20.
  ctx_->engine().Step(0.05);
  EXPECT_EQ(gov->reso->text, "Resolution\n1080x2340");
  EXPECT_EQ(gov->fpsText->text, "FPS: 20");
  ASSERT_TRUE(gov->avgFpsText);
  ASSERT_TRUE(gov->resoAfter);
  // The reference must lead to the label in this very instance, not to another object's text.
  EXPECT_EQ(gov->resoAfter.get(), made->Find("After")->GetComponent<Text>());
}

}  // namespace
