/*
 * Checks that an effect kept after its lifetime and played again behaves like a newly built one.
 * Start writes templates into a temporary folder and builds an engine over it; each test then asks
 * for effects by name and runs engine time, since effects arrive and leave during later frames. A
 * Ref turns false once its object is destroyed, so together with the pool's waiting count it tells
 * a parked effect from a dead one.
 */
#include <gtest/gtest.h>

#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

#include "TempAssets.h"
#include "TestContext.h"
#include "platform/assets/AssetStore.h"
#include "platform/assets/Objects.h"
#include "platform/objects/Ref.h"
#include "platform/objects/Transform.h"
#include "platform/particles/ParticleSystem.h"
#include "presentation/EffectPool.h"
#include "presentation/ParticleManager.h"

namespace {

using engine::GameObject;
using engine::ParticleSystem;
using engine::Ref;
using engine::testing::TempAssets;
using engine::testing::TestContext;

// A burst that lives half a second, and the same burst with a part that makes it unfit to keep
// (a system that destroys its own object when done), so it is built afresh every time.
constexpr const char* kPuff = R"({"name": "Puff", "transform": {"position": [0, 1, 0]},
  "children": [{"name": "Flakes", "components": [{"type": "ParticleSystem", "loop": false,
    "duration": 0.1, "startLifetime": 0.5, "startSpeed": 2, "spreadAngle": 180,
    "spin": [-90, 90], "rateOverTime": 0, "bursts": [{"time": 0, "count": 8}],
    "maxParticles": 8}]}%s]})";
// Has room for no particles, so it adds nothing to the recorded positions and the two kinds of run
// stay comparable.
constexpr const char* kUnkeepablePart =
    R"(, {"name": "Once", "components": [{"type": "ParticleSystem", "maxParticles": 0,
    "rateOverTime": 0, "loop": false, "stopAction": "Destroy"}]})";
// A stream that never ends, drawing on the same random numbers as the bursts.
constexpr const char* kStream = R"({"name": "Stream", "components": [{"type": "ParticleSystem",
  "rateOverTime": 60, "startLifetime": 0.3, "spreadAngle": 90, "maxParticles": 50}]})";

// Splices the extra child in by text replacement, bringing its own leading comma. The marker must
// stay in kPuff: without it find returns npos and replace throws std::out_of_range.
std::string Puff(bool keepable) {
  std::string text = kPuff;
  text.replace(text.find("%s"), 2, keepable ? "" : kUnkeepablePart);
  return text;
}

class EffectPoolTest : public ::testing::Test {
 protected:
  // Must come first in each test, as it sets the pointers the others use. The fixed seed lets two
  // runs of the same calls draw the same random numbers.
  void Start(bool keepable) {
    assets_.Write("Prefabs/VFX/Puff", Puff(keepable));
    assets_.Write("Prefabs/VFX/Stream", kStream);
    engine::EngineConfig config = TestContext::DefaultConfig();
    config.assetsDir = assets_.dir();
    config.seed = 11;
    ctx_ = std::make_unique<TestContext>(config);
    particles_ = ParticleManager::Instance();
    stage_ = &ctx_->Create("stage");
  }
  // Skips objects queued for destruction, which can still be listed among the roots, and returns
  // null if no other has the name.
  GameObject* Root(const std::string& name) {
    for (const auto& root : ctx_->scene().roots()) {
      if (root->name() == name && !root->destroyQueued()) return root.get();
    }
    return nullptr;
  }
  // Every particle of every system, frame after frame, for `seconds`.
  std::vector<glm::vec3> Record(double seconds) {
    std::vector<glm::vec3> out;
    const int frames = static_cast<int>(seconds * 60);
    for (int i = 0; i < frames; ++i) {
      ctx_->Frames(1);
      for (ParticleSystem* system : engine::FindObjectsOfType<ParticleSystem>()) {
        for (const auto& p : system->particles()) out.push_back(p.position);
      }
    }
    return out;
  }
  // A burst, a stream started after it, and a second burst once the first has had its time.
  struct Run {
    std::vector<glm::vec3> positions;
    bool reused = false;
  };
  // Plays one fixed script on an engine of its own. The second burst is requested 1.4 seconds
  // after the first (0.2 + 1.0 + 0.2), well past the 0.5 second lifetime, so a keepable effect is
  // waiting by then.
  Run BurstStreamBurst(bool keepable) {
    Start(keepable);
    Run run;
    particles_->StartParticle("Puff", {1, 0, 0}, 0.5f);
    ctx_->Run(0.2);
    Ref<GameObject> first(Root("Puff"));
    ctx_->Run(1.0);
    particles_->StartParticle("Stream", {0, 0, 3}, 0.f);
    ctx_->Run(0.2);
    particles_->StartParticle("Puff", {-1, 0, 0}, 0.5f);
    run.positions = Record(0.3);
    // Checked halfway through the recording, while the second burst is still in play. Testing
    // first as well keeps a destroyed effect and a null root from counting as reuse.
    run.reused = first && first.get() == Root("Puff");
    for (const glm::vec3& p : Record(0.3)) run.positions.push_back(p);
    // Ends this engine before the next run; the assignment in Start would otherwise construct the
    // new context while the old one still existed.
    ctx_.reset();
    return run;
  }

  // Declared before ctx_ and so destroyed after it: the asset folder outlasts the engine that
  // reads it.
  TempAssets assets_;
  std::unique_ptr<TestContext> ctx_;
  ParticleManager* particles_ = nullptr;
  GameObject* stage_ = nullptr;
};

TEST_F(EffectPoolTest, KeptEffectPlaysTheParticlesOfANewlyBuiltOne) {
  const Run kept = BurstStreamBurst(true);
  const Run built = BurstStreamBurst(false);
  EXPECT_TRUE(kept.reused);
  EXPECT_FALSE(built.reused);
  ASSERT_FALSE(kept.positions.empty());
  EXPECT_EQ(kept.positions, built.positions);
}

TEST_F(EffectPoolTest, KeptEffectComesBackAtItsTemplatesPlaceUnderTheNewStage) {
  Start(true);
  particles_->StartParticle("Puff", 0.5f, &stage_->transform());
  ctx_->Run(0.2);
  ASSERT_EQ(stage_->childCount(), 1u);
  Ref<GameObject> effect(stage_->child(0));
  // Moves the effect off its template position, so finding (0, 1, 0) later proves that reuse
  // resets it.
  effect->transform().set_localPosition({4, 4, 4});
  ctx_->Run(1.0);
  EXPECT_EQ(stage_->childCount(), 0u);
  ASSERT_TRUE(effect);
  EXPECT_FALSE(effect->activeInHierarchy());
  EXPECT_EQ(particles_->pool().waiting("Prefabs/VFX/Puff"), 1u);

  // The stage is reloaded: the old one goes, a new one takes its place.
  engine::Destroy(stage_);
  ctx_->Frames(1);
  GameObject& next = ctx_->Create("stage");
  particles_->StartParticle("Puff", 0.5f, &next.transform());
  ctx_->Run(0.2);
  ASSERT_EQ(next.childCount(), 1u);
  EXPECT_EQ(next.child(0), effect.get());
  EXPECT_TRUE(effect->activeInHierarchy());
  EXPECT_EQ(effect->transform().localPosition(), glm::vec3(0, 1, 0));
  auto* flakes = effect->GetComponentInChildren<ParticleSystem>();
  ASSERT_NE(flakes, nullptr);
  EXPECT_GT(flakes->particleCount(), 0);
}

// The extra second runs past the moment the effect would have been given back, so a return that
// finds its object gone must leave the pool empty.
TEST_F(EffectPoolTest, EffectDiesWithAStageDestroyedMidPlay) {
  Start(true);
  particles_->StartParticle("Puff", 0.5f, &stage_->transform());
  ctx_->Run(0.2);
  ASSERT_EQ(stage_->childCount(), 1u);
  Ref<GameObject> effect(stage_->child(0));
  engine::Destroy(stage_);
  ctx_->Frames(1);
  EXPECT_FALSE(effect);
  ctx_->Run(1.0);
  EXPECT_EQ(particles_->pool().waiting("Prefabs/VFX/Puff"), 0u);
  // The next burst is built anew.
  particles_->StartParticle("Puff", {2, 0, 0}, 0.5f);
  ctx_->Run(0.2);
  ASSERT_NE(Root("Puff"), nullptr);
  EXPECT_TRUE(Root("Puff")->activeInHierarchy());
}

// Gives the effect back between Destroy and the frame that carries it out: the effect still
// exists, but its parent is going, so it must die too.
TEST_F(EffectPoolTest, EffectWhoseStageIsGoingIsNotKept) {
  Start(true);
  auto source = ctx_->engine().Get<engine::AssetStore>().LoadTemplate("Prefabs/VFX/Puff");
  ASSERT_NE(source, nullptr);
  EffectPool& pool = particles_->pool();
  GameObject* effect = pool.Take("Prefabs/VFX/Puff", *source, &stage_->transform());
  ASSERT_NE(effect, nullptr);
  Ref<GameObject> ref(effect);
  engine::Destroy(stage_);
  pool.Give(*effect, "Prefabs/VFX/Puff");
  ctx_->Frames(1);
  EXPECT_FALSE(ref);
  EXPECT_EQ(pool.waiting("Prefabs/VFX/Puff"), 0u);
}

// Three built less two taken leaves one waiting, and three again after the lifetimes, so nothing
// extra was built. A keepable Puff has one particle system, so the systems found equal the effects
// in play; waiting ones are not found.
TEST_F(EffectPoolTest, PrebuiltEffectsWaitOutOfSightAndAreTakenFirst) {
  Start(true);
  auto source = ctx_->engine().Get<engine::AssetStore>().LoadTemplate("Prefabs/VFX/Puff");
  ASSERT_NE(source, nullptr);
  EffectPool& pool = particles_->pool();
  pool.Prebuild("Prefabs/VFX/Puff", *source, 3);
  EXPECT_EQ(pool.waiting("Prefabs/VFX/Puff"), 3u);
  EXPECT_EQ(engine::FindObjectsOfType<ParticleSystem>().size(), 0u);
  particles_->StartParticle("Puff", {0, 0, 0}, 0.5f);
  particles_->StartParticle("Puff", {1, 0, 0}, 0.5f);
  ctx_->Run(0.2);
  EXPECT_EQ(pool.waiting("Prefabs/VFX/Puff"), 1u);
  EXPECT_EQ(engine::FindObjectsOfType<ParticleSystem>().size(), 2u);
  ctx_->Run(1.0);
  EXPECT_EQ(pool.waiting("Prefabs/VFX/Puff"), 3u);
}

TEST_F(EffectPoolTest, UnfitEffectIsBuiltAndDestroyedEachTime) {
  Start(false);
  particles_->StartParticle("Puff", {0, 0, 0}, 0.5f);
  ctx_->Run(0.2);
  Ref<GameObject> first(Root("Puff"));
  ASSERT_TRUE(first);
  ctx_->Run(1.0);
  EXPECT_FALSE(first);
  EXPECT_EQ(particles_->pool().waiting("Prefabs/VFX/Puff"), 0u);
}

}  // namespace
