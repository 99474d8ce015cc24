#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "TempAssets.h"
#include "TestContext.h"
#include "platform/assets/AssetStore.h"
#include "platform/assets/Objects.h"
#include "platform/assets/Template.h"
#include "platform/objects/EngineConfig.h"
#include "platform/particles/ParticleSystem.h"

namespace engine {
namespace {

using testing::TempAssets;
using testing::TestContext;

// A system that emits only what a test asks for, built inactive so its fields are set before
// it first plays.
ParticleSystem& MakeSystem(TestContext& ctx, std::vector<ParticleBurst> bursts,
                           float lifetime = 10.f) {
  GameObject& o = ctx.Create("Sparks");
  o.SetActive(false);
  auto* ps = o.AddComponent<ParticleSystem>();
  ps->rateOverTime = 0.f;
  ps->bursts = std::move(bursts);
  ps->startLifetime = lifetime;
  ps->duration = 5.f;
  o.SetActive(true);
  return *ps;
}

TEST(ParticleSystem, BurstsSpawnTheirCountAtTheirTime) {
  TestContext ctx;
  ParticleSystem& ps = MakeSystem(ctx, {{0.f, 12}, {0.5f, 5}});
  ctx.Frames(1);
  EXPECT_EQ(ps.particleCount(), 12);
  ctx.Run(0.4);
  EXPECT_EQ(ps.particleCount(), 12);
  ctx.Run(0.2);
  EXPECT_EQ(ps.particleCount(), 17);
  ctx.Run(1);
  EXPECT_EQ(ps.particleCount(), 17);
}

TEST(ParticleSystem, RateOverTimeStreamsAndLoopingRepeatsBursts) {
  TestContext ctx;
  ParticleSystem& ps = MakeSystem(ctx, {{0.f, 3}});
  ps.duration = 1.f;
  ps.rateOverTime = 20.f;
  ctx.Run(2.5);  // bursts at 0, 1 and 2; fifty streamed
  EXPECT_NEAR(ps.particleCount(), 9 + 50, 1);
}

TEST(ParticleSystem, ParticlesDieAfterTheirLifetime) {
  TestContext ctx;
  ParticleSystem& ps = MakeSystem(ctx, {{0.f, 10}}, 0.5f);
  ps.loop = false;
  ps.duration = 0.1f;
  ctx.Run(0.4);
  EXPECT_EQ(ps.particleCount(), 10);
  EXPECT_TRUE(ps.isPlaying());
  EXPECT_FALSE(ps.isEmitting());
  ctx.Run(0.2);
  EXPECT_EQ(ps.particleCount(), 0);
  EXPECT_FALSE(ps.isPlaying());
}

TEST(ParticleSystem, AOneShotWithStopActionDestroyDestroysItsObjectAfterTheLastParticle) {
  TestContext ctx;
  ParticleSystem& ps = MakeSystem(ctx, {{0.f, 5}}, 0.5f);
  ps.loop = false;
  ps.duration = 0.1f;
  ps.stopAction = ParticleStopAction::Destroy;
  Ref<GameObject> object(ps.gameObject());
  ctx.Run(0.3);  // done emitting, particles still alive
  ASSERT_TRUE(object);
  EXPECT_EQ(ps.particleCount(), 5);
  ctx.Run(0.3);
  EXPECT_FALSE(object);
}

TEST(ParticleSystem, StoppingAndSwitchingOff) {
  TestContext ctx;
  ParticleSystem& ps = MakeSystem(ctx, {{0.f, 5}}, 0.5f);
  ps.rateOverTime = 10.f;
  ps.stopAction = ParticleStopAction::Destroy;
  Ref<GameObject> object(ps.gameObject());
  ctx.Run(0.2);
  ps.Stop();
  EXPECT_FALSE(ps.isPlaying());
  const int out = ps.particleCount();
  ctx.Run(0.1);
  EXPECT_EQ(ps.particleCount(), out);  // no more emitted; the ones out live on
  ctx.Run(0.5);
  EXPECT_FALSE(object);  // a stopped system's end is an end too

  ParticleSystem& again = MakeSystem(ctx, {{0.f, 5}}, 0.5f);
  again.stopAction = ParticleStopAction::Destroy;
  Ref<GameObject> second(again.gameObject());
  ctx.Frames(1);
  again.gameObject().SetActive(false);
  EXPECT_EQ(again.particleCount(), 0);
  ctx.Run(1);
  EXPECT_TRUE(second);  // switched off, not finished
  again.gameObject().SetActive(true);
  ctx.Frames(1);
  EXPECT_EQ(again.particleCount(), 5);  // plays again on enable
}

TEST(ParticleSystem, GravityPullsParticlesDown) {
  for (float modifier : {0.f, 1.f, 2.f}) {
    TestContext ctx;
    ParticleSystem& ps = MakeSystem(ctx, {{0.f, 1}});
    ps.startSpeed = 0.f;
    ps.gravityModifier = modifier;
    ctx.Frames(1);
    ctx.Run(1);
    ASSERT_EQ(ps.particleCount(), 1);
    const Particle& p = ps.particles()[0];
    EXPECT_NEAR(p.velocity.y, -ParticleSystem::kGravity * modifier, 1e-3f) << modifier;
    EXPECT_NEAR(p.position.y, -0.5f * ParticleSystem::kGravity * modifier, 0.1f * modifier + 1e-6f)
        << modifier;
    EXPECT_FLOAT_EQ(p.position.x, 0.f);
  }
}

TEST(ParticleSystem, ParticlesLeaveAlongTheConeAndStayInWorldSpace) {
  TestContext ctx;
  ParticleSystem& ps = MakeSystem(ctx, {{0.f, 50}});
  ps.spreadAngle = 30.f;
  ps.startSpeed = 2.f;
  ps.transform().set_localEulerAngles({-90.f, 0.f, 0.f});  // forward turned to point up
  ps.transform().set_localPosition({1.f, 0.f, 0.f});
  ctx.Frames(1);
  ASSERT_EQ(ps.particleCount(), 50);
  const glm::vec3 axis = ps.transform().forward();
  ASSERT_NEAR(axis.y, 1.f, 1e-5f);
  float widest = 0;
  for (const Particle& p : ps.particles()) {
    EXPECT_NEAR(glm::length(p.velocity), 2.f, 1e-4f);
    float angle = glm::degrees(std::acos(glm::dot(glm::normalize(p.velocity), axis)));
    EXPECT_LE(angle, 30.f + 1e-3f);
    widest = std::max(widest, angle);
  }
  EXPECT_GT(widest, 15.f);  // spread out, not a single jet

  const glm::vec3 before = ps.particles()[0].position;
  ps.transform().set_localPosition({50.f, 0.f, 0.f});
  ctx.Frames(1);
  EXPECT_LT(glm::distance(ps.particles()[0].position, before), 0.1f);
}

TEST(ParticleSystem, SizeColourAndSpinFollowTheLifetime) {
  TestContext ctx;
  ParticleSystem& ps = MakeSystem(ctx, {{0.f, 1}}, 1.f);
  ps.startSize = 2.f;
  ps.sizeOverLifetime = {1.f, 0.f};
  ps.startColor = {1, 0, 0, 1};
  ps.endColor = {0, 0, 1, 0};
  ps.spin = {90.f, 90.f};
  ctx.Frames(1);
  ctx.Run(0.5);
  ASSERT_EQ(ps.particleCount(), 1);
  const Particle& p = ps.particles()[0];
  EXPECT_NEAR(p.size, 1.f, 1e-3f);
  EXPECT_NEAR(p.color.x, 0.5f, 1e-3f);
  EXPECT_NEAR(p.color.z, 0.5f, 1e-3f);
  EXPECT_NEAR(p.color.w, 0.5f, 1e-3f);
  EXPECT_NEAR(p.rotation, 45.f, 1e-2f);
}

std::vector<Particle> SeededRun(uint64_t seed) {
  EngineConfig config = TestContext::DefaultConfig();
  config.seed = seed;
  TestContext ctx(config);
  ParticleSystem& ps = MakeSystem(ctx, {{0.f, 20}});
  ps.rateOverTime = 30.f;
  ps.spreadAngle = 60.f;
  ps.spin = {-180.f, 180.f};
  ps.gravityModifier = 0.5f;
  ctx.Run(1.5);
  return {ps.particles().begin(), ps.particles().end()};
}

bool SameBits(const std::vector<Particle>& a, const std::vector<Particle>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const Particle &x = a[i], &y = b[i];
    if (x.position != y.position || x.velocity != y.velocity || x.spin != y.spin ||
        x.rotation != y.rotation || x.age != y.age) {
      return false;
    }
  }
  return true;
}

TEST(ParticleSystem, ASeededRunRepeatsExactly) {
  std::vector<Particle> first = SeededRun(7);
  std::vector<Particle> second = SeededRun(7);
  ASSERT_GT(first.size(), 20u);
  EXPECT_TRUE(SameBits(first, second));
  EXPECT_FALSE(SameBits(first, SeededRun(8)));
}

TEST(ParticleSystem, MaxParticlesCapsThePoolWhichNeverMoves) {
  TestContext ctx;
  ParticleSystem& ps = MakeSystem(ctx, {{0.f, 500}});
  ps.maxParticles = 50;
  ps.rateOverTime = 1000.f;
  ctx.Frames(1);
  EXPECT_EQ(ps.particleCount(), 50);
  const Particle* pool = ps.particles().data();
  ctx.Run(1);
  EXPECT_EQ(ps.particleCount(), 50);
  EXPECT_EQ(ps.particles().data(), pool);  // no reallocation once warm
  ps.Clear();
  EXPECT_EQ(ps.particleCount(), 0);
}

TEST(ParticleSystem, NegativeValuesSetInCodeAreWarnedAboutNotCrashedOn) {
  TestContext ctx;
  ParticleSystem& ps = MakeSystem(ctx, {{0.f, 5}});
  ps.startLifetime = -1.f;
  ps.rateOverTime = -3.f;
  ps.maxParticles = -4;
  ctx.Run(0.5);
  EXPECT_EQ(ps.particleCount(), 0);
  EXPECT_TRUE(ctx.log().Contains(LogLevel::Warning, "maxParticles -4 is outside 0..10000"));
  ps.maxParticles = 10;
  ps.Emit(3);
  ctx.Frames(1);
  EXPECT_EQ(ps.particleCount(), 0);  // born with no life left
  EXPECT_TRUE(ctx.log().Contains(LogLevel::Warning, "\"Sparks\": startLifetime -1"));
  EXPECT_TRUE(ctx.log().Contains(LogLevel::Warning, "\"Sparks\": rateOverTime -3"));
}

TEST(ParticleSystem, TemplatesSetItsFieldsAndRefuseBadOnes) {
  TempAssets assets;
  EngineConfig config = TestContext::DefaultConfig();
  config.assetsDir = assets.dir();
  TestContext ctx(config);
  assets.Write("Prefabs/Hit", R"({"components": [{"type": "ParticleSystem",
      "duration": 0.2, "loop": false, "playOnAwake": true, "startLifetime": 0.4,
      "startSpeed": 3, "startSize": 0.5, "sizeOverLifetime": [1, 0],
      "startColor": [1, 1, 0, 1], "endColor": [1, 0, 0, 0], "spin": [-90, 90],
      "spreadAngle": 45, "gravityModifier": 1, "rateOverTime": 0,
      "bursts": [{"time": 0, "count": 8}], "maxParticles": 30, "stopAction": "Destroy"}]})");
  auto tpl = ctx.engine().Get<engine::AssetStore>().LoadTemplate("Prefabs/Hit");
  ASSERT_TRUE(tpl) << ctx.log().lines().back().text;
  GameObject* hit = Instantiate(*tpl);
  ASSERT_NE(hit, nullptr);
  auto* ps = hit->GetComponent<ParticleSystem>();
  ASSERT_NE(ps, nullptr);
  EXPECT_FLOAT_EQ(ps->startLifetime, 0.4f);
  EXPECT_EQ(ps->maxParticles, 30);
  EXPECT_EQ(ps->stopAction, ParticleStopAction::Destroy);
  Ref<GameObject> ref(hit);
  ctx.Frames(1);
  EXPECT_EQ(ps->particleCount(), 8);
  ctx.Run(1);
  EXPECT_FALSE(ref);

  struct Case {
    const char* fields;
    const char* expected;
  };
  const Case cases[] = {
      {R"("startLifetime": -1)",
       "Bad.json: /components/0/startLifetime: cannot be negative (got -1)"},
      {R"("rateOverTime": -5)", "/components/0/rateOverTime: cannot be negative"},
      {R"("maxParticles": -1)", "/components/0/maxParticles: cannot be negative"},
      {R"("maxParticles": 2.5)", "/components/0/maxParticles: expected an integer"},
      {R"("bursts": [{"time": 0, "count": -2}])",
       "/components/0/bursts/0/count: a burst's count cannot be negative"},
      {R"("bursts": [{"time": -1, "count": 2}])",
       "/components/0/bursts/0/time: a burst's time cannot be negative"},
      {R"("bursts": [{"at": 0}])", "/components/0/bursts/0/at: unknown field \"at\" of a burst"},
      {R"("stopAction": "Explode")", "/components/0/stopAction: unknown value \"Explode\""},
  };
  for (const Case& c : cases) {
    ctx.engine().Get<engine::AssetStore>().ClearCache();
    assets.Write("Prefabs/Bad",
                 std::string(R"({"components": [{"type": "ParticleSystem", )") + c.fields + "}]}");
    std::string error;
    EXPECT_FALSE(ctx.engine().Get<engine::AssetStore>().LoadTemplate("Prefabs/Bad", &error))
        << c.fields;
    EXPECT_NE(error.find(c.expected), std::string::npos) << "got: " << error;
  }
}

}  // namespace
}  // namespace engine
