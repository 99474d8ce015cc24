/*
 * Instantiates the effect templates in a headless engine, steps virtual time and judges the live
 * particles by which way they move. Measure gives the tests their tallies of rising and falling
 * particles, and the Ref or the parent's child count shows whether an effect has removed itself.
 * The remaining tests read settings such as colour, gravity and shape straight from the
 * instantiated components. Timing matters throughout: particles are counted while the effect is
 * alive, and removal is checked after its time is up.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestContext.h"
#include "platform/assets/AssetStore.h"
#include "platform/assets/Objects.h"
#include "platform/assets/Template.h"
#include "platform/objects/Ref.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "presentation/ParticleManager.h"

namespace {

using engine::GameObject;
using engine::ParticleSystem;
using engine::Ref;
using engine::testing::TestContext;

struct Spread {
  int particles = 0;
  int rising = 0;
  int falling = 0;
};

// Sums over every particle system under the effect. A particle with no vertical speed counts in
// particles but in neither direction, so rising and falling may add up to less than the total.
Spread Measure(const GameObject& effect) {
  Spread s;
  for (ParticleSystem* system : effect.GetComponentsInChildren<ParticleSystem>()) {
    for (const engine::Particle& p : system->particles()) {
      ++s.particles;
      if (p.velocity.y > 0) ++s.rising;
      if (p.velocity.y < 0) ++s.falling;
    }
  }
  return s;
}

struct EffectCase {
  std::string name;
  int minParticles;
  bool allRising;   // a fountain or a beam, not a burst every way
  double lifespan;  // by then the effect has removed itself
};

TEST(VfxTemplates, EffectsBurstTheirOwnWayAndRemoveThemselves) {
  const std::vector<EffectCase> cases = {
      {"ConfettiCannon", 100, true, 2.5},
      {"ConfettiExplosion", 100, false, 2.5},
      {"BeamupCloudYellow", 15, true, 2.0},
  };
  for (const EffectCase& c : cases) {
    // A fresh engine for each case keeps one effect's objects and log lines out of the next case's
    // checks.
    TestContext ctx;
    std::string error;
    auto tpl = ctx.engine().Get<engine::AssetStore>().LoadTemplate("Prefabs/VFX/" + c.name, &error);
    ASSERT_TRUE(tpl) << c.name << ": " << error;
    // Held by Ref and not by raw pointer, because the check after the run asks whether the object
    // still exists.
    Ref<GameObject> effect(engine::Instantiate(*tpl));
    ASSERT_TRUE(effect) << c.name;
    // Measured after two frames, while the starting velocities still show: later on gravity turns
    // rising confetti into falling.
    ctx.Frames(2);
    Spread s = Measure(*effect);
    EXPECT_GE(s.particles, c.minParticles) << c.name;
    if (c.allRising) {
      EXPECT_EQ(s.rising, s.particles) << c.name;
    } else {
      // More than a quarter must go each way. With 100 particles the integer division gives 25, so
      // at least 26 have to fall and 26 have to rise.
      EXPECT_GT(s.falling, s.particles / 4) << c.name;
      EXPECT_GT(s.rising, s.particles / 4) << c.name;
    }
    ctx.Run(c.lifespan);
    EXPECT_FALSE(effect) << c.name;
    EXPECT_EQ(ctx.log().Count(engine::LogLevel::Warning, ""), 0) << c.name;
  }
}

TEST(VfxTemplates, ConfettiIsManyColoursAndFallsBack) {
  TestContext ctx;
  auto tpl = ctx.engine().Get<engine::AssetStore>().LoadTemplate("Prefabs/VFX/ConfettiCannon");
  ASSERT_TRUE(tpl);
  GameObject* effect = engine::Instantiate(*tpl);
  std::vector<ParticleSystem*> systems = effect->GetComponentsInChildren<ParticleSystem>();
  ASSERT_GE(systems.size(), 4u);
  // Starts at 1 because every later system is compared with the first one's colour; two later
  // systems may still share a colour.
  for (size_t i = 1; i < systems.size(); ++i) {
    EXPECT_NE(systems[i]->startColor, systems[0]->startColor);
    EXPECT_GT(systems[i]->gravityModifier, 0.f);
    EXPECT_FALSE(systems[i]->loop);
  }
  // Long enough for gravity to turn most pieces downwards, yet it has to stay short of the
  // effect's own removal, since the raw pointer is read again below.
  ctx.Run(1.6);
  Spread s = Measure(*effect);
  // The comparison is strict, so an effect with no particles left fails too: 0 is not greater than
  // 0.
  EXPECT_GT(s.falling, s.particles / 2);
}

TEST(VfxTemplates, BeamIsYellow) {
  TestContext ctx;
  auto tpl = ctx.engine().Get<engine::AssetStore>().LoadTemplate("Prefabs/VFX/BeamupCloudYellow");
  ASSERT_TRUE(tpl);
  GameObject* effect = engine::Instantiate(*tpl);
  auto* beam = effect->GetComponent<ParticleSystem>();
  ASSERT_NE(beam, nullptr);
  // Colour components x, y and z are red, green and blue: strong red and green with weak blue make
  // yellow.
  EXPECT_GT(beam->startColor.x, 0.9f);
  EXPECT_GT(beam->startColor.y, 0.8f);
  EXPECT_LT(beam->startColor.z, 0.5f);
  EXPECT_EQ(beam->stopAction, engine::ParticleStopAction::Destroy);
}

TEST(VfxTemplates, HitMarkerIsARedScreenRing) {
  TestContext ctx;
  std::string error;
  auto tpl = ctx.engine().Get<engine::AssetStore>().LoadTemplate("Prefabs/VFX/Hit", &error);
  ASSERT_TRUE(tpl) << error;
  GameObject* hit = engine::Instantiate(*tpl);
  ASSERT_NE(hit, nullptr);
  // The cast succeeds only if the template gives its root a RectTransform, which places it in the
  // UI layout and not in the world.
  auto* rect = dynamic_cast<engine::RectTransform*>(&hit->transform());
  ASSERT_NE(rect, nullptr);
  EXPECT_EQ(rect->sizeDelta(), glm::vec2(120, 120));
  std::vector<engine::Image*> images = hit->GetComponentsInChildren<engine::Image>();
  ASSERT_EQ(images.size(), 3u);
  EXPECT_EQ(images[0]->shape(), engine::SpriteShape::Ring);
  for (engine::Image* image : images) {
    EXPECT_GT(image->color.x, 0.8f);
    EXPECT_LT(image->color.y, 0.3f);
    EXPECT_FALSE(image->raycastTarget);  // never steals a touch from the play
  }
}

TEST(VfxTemplates, CelebrationThroughTheServiceStaysWithItsParentUntilItEnds) {
  TestContext ctx;
  GameObject& character = ctx.Create("character");
  ParticleManager::Instance()->StartParticle("ConfettiCannon", {1, 0, 0}, 0,
                                             &character.transform());
  ctx.Run(0.5);
  // An ASSERT, because child(0) on the next line needs a child to be there.
  ASSERT_EQ(character.childCount(), 1u);
  EXPECT_EQ(character.child(0)->name(), "ConfettiCannon");
  // Brings the total to 3.5 s, past the 2.5 s by which the cannon is expected to be gone.
  ctx.Run(3.0);
  EXPECT_EQ(character.childCount(), 0u);  // the effect removed itself
}

}  // namespace
