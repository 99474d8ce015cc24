/*
 * Checks the pop-in and pop-out scale animations, Growth and Shrinked. A call starts the
 * animation, and the test then steps frames or time and looks at the scale, the active flag and
 * how often the completion action ran. With the on-parent flag set, the children are animated in
 * place of the object passed in, and the action runs once for the group. The last tests replace a
 * running animation or destroy its object from within the action.
 */
#include <gtest/gtest.h>

#include "TestContext.h"
#include "platform/assets/Objects.h"
#include "platform/objects/Ref.h"
#include "presentation/AnimationObjectManager.h"

namespace {

using Anim::AnimationObjectManager;
using engine::testing::TestContext;

TEST(Growth, FromZeroTowardZeroOnlyShowsTheObject) {
  TestContext ctx;
  engine::GameObject& go = ctx.Create("g");
  go.transform().set_localScale({0, 0, 0});
  go.SetActive(false);
  bool done = false;
  AnimationObjectManager::Growth(go.transform(), {0, 0, 0}, 0.2f, false, [&] { done = true; });
  // Checked before time runs: the object is switched on within the call itself.
  EXPECT_TRUE(go.activeSelf());
  ctx.Run(1);
  // One second is five times the duration, so the action is dropped and not merely late. Callers
  // cannot wait for it in this case.
  EXPECT_FALSE(done);
}

TEST(Growth, GrowsPastTheTargetThenSettlesOnIt) {
  TestContext ctx;
  engine::Transform& t = ctx.Create("g").transform();
  int done = 0;
  AnimationObjectManager::Growth(t, {2, 2, 2}, 0.25f, false, [&] { ++done; });
  // The call sets the scale to zero at once, so no frame shows the object at its old size.
  EXPECT_EQ(t.localScale(), glm::vec3(0.f));
  float peak = 0;
  for (int i = 0; i < 40; ++i) {
    ctx.Frames(1);
    peak = std::max(peak, t.localScale().x);
  }
  // The overshoot is a tenth of the target: 2 * 1.1 = 2.2. The narrow tolerance means that some
  // frame has to show the peak itself.
  EXPECT_NEAR(peak, 2.2f, 1e-4f);
  EXPECT_FLOAT_EQ(t.localScale().x, 2.f);
  EXPECT_EQ(done, 1);
}

TEST(Growth, OnParentBringsEachActiveChildBackToItsOwnScale) {
  TestContext ctx;
  engine::GameObject& parent = ctx.Create("p");
  engine::Transform& a = ctx.Create("a", &parent).transform();
  engine::Transform& b = ctx.Create("b", &parent).transform();
  engine::Transform& zero = ctx.Create("zero", &parent).transform();
  engine::Transform& hidden = ctx.Create("hidden", &parent).transform();
  a.set_localScale({1, 1, 1});
  b.set_localScale({3, 3, 3});
  zero.set_localScale({0, 0, 0});
  hidden.gameObject().SetActive(false);
  hidden.set_localScale({5, 5, 5});
  int done = 0;
  // The target of 9 is ignored here, as each child returns to the scale it had before the call.
  // The inactive child is neither shown nor rescaled.
  AnimationObjectManager::Growth(parent.transform(), {9, 9, 9}, 0.1f, true, [&] { ++done; });
  ctx.Run(0.5);
  EXPECT_FLOAT_EQ(a.localScale().x, 1.f);
  EXPECT_FLOAT_EQ(b.localScale().x, 3.f);
  EXPECT_FLOAT_EQ(zero.localScale().x, 0.f);
  EXPECT_FLOAT_EQ(hidden.localScale().x, 5.f);
  EXPECT_FALSE(hidden.gameObject().activeSelf());
  EXPECT_EQ(done, 1);
}

TEST(Growth, OnParentWithOnlyHiddenChildrenNeverCompletes) {
  TestContext ctx;
  engine::GameObject& parent = ctx.Create("p");
  // With no active child there is nothing to animate, so nothing reaches the point where the
  // action would run.
  ctx.Create("c", &parent).SetActive(false);
  bool done = false;
  AnimationObjectManager::Growth(parent.transform(), {1, 1, 1}, 0.1f, true, [&] { done = true; });
  ctx.Run(1);
  EXPECT_FALSE(done);
}

TEST(Shrinked, AtZeroDoesNothing) {
  TestContext ctx;
  engine::GameObject& go = ctx.Create("s");
  go.transform().set_localScale({0, 0, 0});
  bool done = false;
  AnimationObjectManager::Shrinked(go.transform(), 0.2f, false, [&] { done = true; });
  ctx.Run(1);
  // An object already at scale zero gets no animation: the action is skipped and the object stays
  // active.
  EXPECT_FALSE(done);
  EXPECT_TRUE(go.activeSelf());
}

TEST(Shrinked, SwellsThenShrinksAwayAndHides) {
  TestContext ctx;
  engine::GameObject& go = ctx.Create("s");
  bool done = false;
  AnimationObjectManager::Shrinked(go.transform(), 0.2f, false, [&] {
    done = true;
    EXPECT_TRUE(go.activeSelf());  // the action runs before the object hides
  });
  float peak = 0;
  for (int i = 0; i < 30; ++i) {
    ctx.Frames(1);
    peak = std::max(peak, go.transform().localScale().x);
  }
  EXPECT_NEAR(peak, 1.1f, 1e-4f);
  EXPECT_TRUE(done);
  EXPECT_FALSE(go.activeSelf());
  // The scale stays at zero after hiding, so switching the object back on is not enough to make it
  // visible.
  EXPECT_EQ(go.transform().localScale(), glm::vec3(0.f));
}

TEST(Shrinked, OnParentCompletesOnceAndTheFirstChildHidesTheParent) {
  TestContext ctx;
  engine::GameObject& parent = ctx.Create("p");
  for (const char* name : {"a", "b", "c"}) ctx.Create(name, &parent);
  int done = 0;
  AnimationObjectManager::Shrinked(parent.transform(), 0.1f, true, [&] { ++done; });
  ctx.Run(1);
  // Three children shrink but the action runs once. The parent is hidden, and its own scale is
  // untouched.
  EXPECT_EQ(done, 1);
  EXPECT_FALSE(parent.activeSelf());
  EXPECT_EQ(parent.transform().localScale(), glm::vec3(1.f));
}

TEST(Growth, ANewAnimationReplacesTheRunningOne) {
  TestContext ctx;
  engine::Transform& t = ctx.Create("g").transform();
  int first = 0;
  AnimationObjectManager::Growth(t, {1, 1, 1}, 0.5f, false, [&] { ++first; });
  ctx.Run(0.1);
  AnimationObjectManager::Growth(t, {4, 4, 4}, 0.1f, false, {});
  ctx.Run(2);
  // Replacing an animation drops its action. Two seconds outlast both durations, so a first
  // animation still running would have shown up here or in the final scale.
  EXPECT_EQ(first, 0);
  EXPECT_FLOAT_EQ(t.localScale().x, 4.f);
}

TEST(Shrinked, AnActionThatRemovesTheObjectAtOnceEndsTheAnimation) {
  TestContext ctx;
  engine::GameObject& go = ctx.Create("s");
  // The object is gone after the action, so the checks go through this reference, which turns
  // empty on destruction, and not through go.
  engine::Ref<engine::GameObject> ref(go);
  bool done = false;
  AnimationObjectManager::Shrinked(go.transform(), 0.1f, false, [&] {
    done = true;
    engine::DestroyImmediate(ref.get());
  });
  ctx.Run(1);
  EXPECT_TRUE(done);
  EXPECT_FALSE(ref);
}

TEST(Shrinked, OnParentAnActionThatRemovesTheParentAtOnceEndsTheAnimation) {
  TestContext ctx;
  engine::GameObject& parent = ctx.Create("p");
  engine::Ref<engine::GameObject> ref(parent);
  for (const char* name : {"a", "b"}) ctx.Create(name, &parent);
  int done = 0;
  // Destroying the parent takes both children with it, including the one whose own animation has
  // yet to finish. The action must still not run a second time.
  AnimationObjectManager::Shrinked(parent.transform(), 0.1f, true, [&] {
    ++done;
    engine::DestroyImmediate(ref.get());
  });
  ctx.Run(1);
  EXPECT_EQ(done, 1);
  EXPECT_FALSE(ref);
}

}  // namespace
