/*
 * Exercises the loading screen alone on a canvas, driving UILoading directly. AddLoadingBar raises
 * a running total at once and starts the bar moving towards a point beyond it, so the tests check
 * the total straight away and the bar only after running time. The caption and the closing
 * animation are checked against the engine clock, within a frame or two.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ScreenTestKit.h"
#include "flow/UILoading.h"
#include "platform/animation/Animator.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace screens_test {
namespace {

class UILoadingTest : public GameSceneTest {
 protected:
  void SetUp() override {
    GameSceneTest::SetUp();
    MakeEngine();
    GameObject& canvas =
        ctx_->scene().CreateObject("Canvas", nullptr, std::make_unique<engine::RectTransform>());
    canvas.AddComponent<engine::Canvas>();
    screen_ = engine::Instantiate(*engine::Resources::LoadTemplate("Prefabs/UI/Loading"),
                                  &canvas.transform());
    ASSERT_NE(screen_, nullptr);
    loading_ = screen_->GetComponent<UILoading>();
    ASSERT_NE(loading_, nullptr);
  }
  engine::Slider& bar() { return *loading_->loadingBar; }

  GameObject* screen_ = nullptr;
  UILoading* loading_ = nullptr;
};

TEST_F(UILoadingTest, AStepHeadsTheBarOneStepBeyondTheTotal) {
  EXPECT_FLOAT_EQ(bar().value(), 0.f);
  loading_->AddLoadingBar(0.1f);
  EXPECT_FLOAT_EQ(loading_->runningTotal(), 0.1f);
  ctx_->Run(0.1);
  EXPECT_GT(bar().value(), 0.f);
  EXPECT_LT(bar().value(), 0.2f);
  ctx_->Run(0.3);
  // The target is the new total plus the step again: 0.1 + 0.1 = 0.2.
  EXPECT_NEAR(bar().value(), 0.2f, 1e-5f);
}

TEST_F(UILoadingTest, StartUpStepsEndAtOneWithTargetsOnePointTwoThenOnePointOne) {
  // The slider stops at its maximum, so with the template's 1 the targets 1.2 and 1.1 could not be
  // told apart.
  bar().set_maxValue(2);
  struct Step {
    float add;
    float total;
    float target;
  };
  // Each target is total plus step: the seventh row gives 0.9 + 0.3 = 1.2, and the smaller last
  // step gives 1.0 + 0.1 = 1.1, so the bar moves back.
  const Step steps[] = {{0.1f, 0.1f, 0.2f}, {0.1f, 0.2f, 0.3f}, {0.1f, 0.3f, 0.4f},
                        {0.1f, 0.4f, 0.5f}, {0.1f, 0.5f, 0.6f}, {0.1f, 0.6f, 0.7f},
                        {0.3f, 0.9f, 1.2f}, {0.1f, 1.0f, 1.1f}};
  for (const Step& s : steps) {
    loading_->AddLoadingBar(s.add);
    EXPECT_NEAR(loading_->runningTotal(), s.total, 1e-5f);
    ctx_->Run(0.35);
    EXPECT_NEAR(bar().value(), s.target, 1e-5f);
  }
}

TEST_F(UILoadingTest, TheRealBarEndsFull) {
  // The steps follow each other with no time between them. They add up to 1.0, the last heads for
  // 1.1, and the bar stops at its maximum of 1.
  for (int i = 0; i < 6; ++i) loading_->AddLoadingBar(0.1f);
  loading_->AddLoadingBar(0.3f);
  loading_->AddLoadingBar(0.1f);
  ctx_->Run(0.5);
  EXPECT_FLOAT_EQ(bar().normalizedValue(), 1.f);
}

TEST_F(UILoadingTest, CaptionCyclesEveryThreeSeconds) {
  std::vector<std::pair<std::string, double>> seen;
  // 240 frames are four seconds: four captions of 0.75 s each, then the first one again at 3 s.
  for (int i = 0; i < 60 * 4; ++i) {
    const std::string& text = loading_->loading->text;
    if (seen.empty() || seen.back().first != text) {
      seen.emplace_back(text, ctx_->engine().clock().time());
    }
    ctx_->Frames(1);
  }
  ASSERT_GE(seen.size(), 5u);
  const char* expected[] = {"Loading", "Loading.", "Loading..", "Loading...", "Loading"};
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(seen[i].first, expected[i]);
    EXPECT_NEAR(seen[i].second - seen[0].second, 0.75 * static_cast<double>(i), 2 * kFrame);
  }
}

TEST_F(UILoadingTest, ClosingPlaysCloseAndHidesAfterTwoThirdsOfASecond) {
  loading_->FadeAnimation();
  EXPECT_EQ(screen_->GetComponent<engine::Animator>()->currentState(), "Close");
  double start = ctx_->engine().clock().time();
  ASSERT_TRUE(RunUntil([&] { return !screen_->activeSelf(); }, 2));
  EXPECT_NEAR(ctx_->engine().clock().time() - start, 0.67, 1.5 * kFrame);
}

}  // namespace
}  // namespace screens_test
