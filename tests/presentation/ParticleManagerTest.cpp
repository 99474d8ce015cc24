/*
 * Checks where requested effects appear, how long they stay and what happens when the template or
 * the parent is absent. A request returns before anything exists; the effect is placed during
 * later physics steps, so each test runs engine time before looking. The Spark template has no
 * components, just a position and rotation, which leaves placement and lifetime as the things
 * observed. Effects without a parent are found among the scene's roots, the others as children of
 * the stage.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>
#include <vector>

#include "TempAssets.h"
#include "TestContext.h"
#include "platform/assets/Objects.h"
#include "platform/objects/Ref.h"
#include "platform/objects/Time.h"
#include "platform/objects/Transform.h"
#include "presentation/ParticleManager.h"

namespace {

using engine::GameObject;
using engine::Ref;
using engine::testing::TempAssets;
using engine::testing::TestContext;

constexpr float kNear = 1e-4f;

void ExpectNear(const glm::vec3& a, const glm::vec3& b) {
  EXPECT_NEAR(a.x, b.x, kNear);
  EXPECT_NEAR(a.y, b.y, kNear);
  EXPECT_NEAR(a.z, b.z, kNear);
}

// A quaternion and its negative describe the same rotation, giving a dot product of 1 or -1 for
// unit quaternions, hence the absolute value.
void ExpectSameRotation(const glm::quat& a, const glm::quat& b) {
  EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.f, kNear);
}

class ParticleManagerTest : public ::testing::Test {
 protected:
  // The stage is both shifted and turned, so mixing up world and local placement would change the
  // numbers the tests compare.
  ParticleManagerTest() {
    assets_.Write(
        "Prefabs/VFX/Spark",
        R"({"name": "Spark", "transform": {"position": [0, 1, 2], "rotation": [0, 90, 0]}})");
    engine::EngineConfig config = TestContext::DefaultConfig();
    config.assetsDir = assets_.dir();
    ctx_ = std::make_unique<TestContext>(config);
    particles_ = ParticleManager::Instance();
    parent_ = &ctx_->Create("stage");
    parent_->transform().set_position({5, 0, 0});
    parent_->transform().set_eulerAngles({0, 0, 30});
  }
  // Top-level objects with this name.
  int Roots(const std::string& name) {
    int count = 0;
    for (const auto& root : ctx_->scene().roots()) {
      if (root->name() == name && !root->destroyQueued()) ++count;
    }
    return count;
  }
  // Unlike Roots, this also returns an object already queued for destruction, so a caller that
  // reuses a name must first remove the earlier object at once.
  GameObject* FirstRoot(const std::string& name) {
    for (const auto& root : ctx_->scene().roots()) {
      if (root->name() == name) return root.get();
    }
    return nullptr;
  }

  TempAssets assets_;
  std::unique_ptr<TestContext> ctx_;
  ParticleManager* particles_ = nullptr;
  GameObject* parent_ = nullptr;
  // Has to match the rotation written into the Spark template in the constructor.
  const glm::quat templateRotation_ = engine::QuaternionFromEuler({0, 90, 0});
};

// The position given is a world position even with a parent, whereas the rotation is the
// template's, taken relative to the parent.
TEST_F(ParticleManagerTest, LifetimeZeroStaysUnderItsParentUntilTheParentGoes) {
  const glm::vec3 p(1, 2, 3);
  particles_->StartParticle("Spark", p, 0, &parent_->transform());
  ctx_->Run(5.0);
  ASSERT_EQ(parent_->childCount(), 1u);
  Ref<GameObject> effect(parent_->child(0));
  ExpectNear(effect->transform().position(), p);
  ExpectSameRotation(effect->transform().localRotation(), templateRotation_);
  engine::Destroy(parent_);
  ctx_->Frames(1);
  EXPECT_FALSE(effect);
}

TEST_F(ParticleManagerTest, LifetimeDestroysTheEffectAboutThatLongAfterPlacement) {
  particles_->StartParticle("Spark", {1, 2, 3}, 2);
  double placedAt = -1;
  double goneAt = -1;
  // Notes the first frame with the effect and the first without it. The cap of 600 frames, ten
  // seconds, ends the loop if it never comes or goes; the -1 left behind then fails the checks.
  for (int frame = 0; frame < 600 && goneAt < 0; ++frame) {
    ctx_->Frames(1);
    bool alive = Roots("Spark") == 1;
    if (alive && placedAt < 0) placedAt = engine::Time::time();
    if (!alive && placedAt >= 0) goneAt = engine::Time::time();
  }
  ASSERT_GE(placedAt, 0);
  ASSERT_GE(goneAt, 0);
  // Two seconds, one physics step, and up to a frame either side for where the steps fall.
  EXPECT_GE(goneAt - placedAt, 2.0);
  // The upper bound comes to about 2.053 seconds: 2 + 0.02 + 0.0333, plus a sliver for rounding.
  EXPECT_LE(goneAt - placedAt, 2.0 + 0.02 + 2.0 / 60 + 1e-6);
}

TEST_F(ParticleManagerTest, EachFormPlacesTheEffectItsOwnWay) {
  const glm::vec3 p(-3, 4, 1);
  const glm::quat rot = engine::QuaternionFromEuler({10, 20, 30});
  particles_->StartParticle("Spark", p, rot, 0);
  ctx_->Run(1.0);
  GameObject* withRotation = FirstRoot("Spark");
  ASSERT_NE(withRotation, nullptr);
  ExpectNear(withRotation->transform().position(), p);
  ExpectSameRotation(withRotation->transform().rotation(), rot);
  // Removed immediately rather than at the end of a frame, so the next FirstRoot cannot find this
  // instance.
  engine::DestroyImmediate(withRotation);

  particles_->StartParticle("Spark", p, 0);
  ctx_->Run(1.0);
  GameObject* positionOnly = FirstRoot("Spark");
  ASSERT_NE(positionOnly, nullptr);
  ExpectNear(positionOnly->transform().position(), p);
  ExpectSameRotation(positionOnly->transform().rotation(), templateRotation_);

  // With no position given, the template's own position and rotation are kept relative to the
  // parent.
  particles_->StartParticle("Spark", 0, &parent_->transform());
  ctx_->Run(1.0);
  ASSERT_EQ(parent_->childCount(), 1u);
  const engine::Transform& kept = parent_->child(0)->transform();
  ExpectNear(kept.localPosition(), {0, 1, 2});
  ExpectSameRotation(kept.localRotation(), templateRotation_);
}

TEST_F(ParticleManagerTest, MissingEffectLeavesNothingAndLogsNothing) {
  size_t roots = ctx_->scene().roots().size();
  size_t lines = ctx_->log().lines().size();
  particles_->StartParticle("Nope", {0, 0, 0}, 2);
  particles_->StartParticle("Nope", 0, &parent_->transform());
  // Runs past the requested two seconds, so a late removal of an effect that never arrived would
  // show up too.
  ctx_->Run(3.0);
  EXPECT_EQ(ctx_->scene().roots().size(), roots);
  EXPECT_EQ(parent_->childCount(), 0u);
  EXPECT_EQ(ctx_->log().lines().size(), lines);
}

TEST_F(ParticleManagerTest, TwoCallsInOneFrameGiveTwoInstances) {
  particles_->StartParticle("Spark", {1, 0, 0}, 0);
  particles_->StartParticle("Spark", {2, 0, 0}, 0);
  EXPECT_EQ(Roots("Spark"), 0);  // nothing before the physics steps
  ctx_->Run(1.0);
  ASSERT_EQ(Roots("Spark"), 2);
  std::vector<float> xs;
  for (const auto& root : ctx_->scene().roots()) {
    if (root->name() == "Spark") xs.push_back(root->transform().position().x);
  }
  // Sorted because the order of the roots is not part of what is checked.
  std::sort(xs.begin(), xs.end());
  EXPECT_EQ(xs, (std::vector<float>{1, 2}));
}

// The request is already pending when its parent goes; the effect must not turn up at the top
// level instead.
TEST_F(ParticleManagerTest, ParentGoneBeforeTheEffectArrivesGetsNoEffect) {
  particles_->StartParticle("Spark", 0, &parent_->transform());
  engine::Destroy(parent_);
  ctx_->Run(1.0);
  EXPECT_EQ(Roots("Spark"), 0);
}

// The five paused seconds do not count: 0.5 + 2.0 running seconds are what outlast the lifetime of
// 2.
TEST_F(ParticleManagerTest, PausedTimeHoldsTheLifetime) {
  particles_->StartParticle("Spark", {0, 0, 0}, 2);
  ctx_->Run(0.5);
  ASSERT_EQ(Roots("Spark"), 1);
  engine::Time::set_timeScale(0);
  ctx_->Run(5.0);
  EXPECT_EQ(Roots("Spark"), 1);
  engine::Time::set_timeScale(1);
  ctx_->Run(2.0);
  EXPECT_EQ(Roots("Spark"), 0);
}

TEST_F(ParticleManagerTest, LoadParticleHandsOverTheInstanceOrNothing) {
  struct Runner : engine::Component {
    engine::Routine Run(engine::Routine inner) { co_await std::move(inner); }
  };
  Runner& runner = ctx_->Add<Runner>("runner");
  GameObject* found = nullptr;
  int calls = 0;
  // Starts as a real object, so the null at the end can only come from the callback.
  GameObject* missing = parent_;
  runner.StartCoroutine(runner.Run(ParticleManager::LoadParticle(
      "Prefabs/VFX/Spark",
      [&](GameObject* obj) {
        ++calls;
        found = obj;
      },
      &parent_->transform())));
  runner.StartCoroutine(runner.Run(ParticleManager::LoadParticle(
      "Prefabs/VFX/Nope",
      [&](GameObject* obj) {
        ++calls;
        missing = obj;
      },
      nullptr)));
  // The callbacks write to locals by reference, so both loads have to finish before the test
  // returns.
  ctx_->Run(0.5);
  EXPECT_EQ(calls, 2);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->parent(), parent_);
  ExpectNear(found->transform().localPosition(), {0, 1, 2});
  EXPECT_EQ(missing, nullptr);
}

}  // namespace
