#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "TestContext.h"
#include "platform/assets/AudioClip.h"
#include "platform/audio/AudioSystem.h"
#include "platform/objects/EngineConfig.h"
#include "platform/objects/GameObject.h"

namespace engine {
namespace {

using testing::TestContext;

std::shared_ptr<AudioClip> Tone(double seconds) {
  auto clip = std::make_shared<AudioClip>();
  clip->name = "tone";
  clip->sampleRate = 22050;
  clip->channels = 1;
  clip->samples.assign(static_cast<size_t>(seconds * clip->sampleRate), 1000);
  return clip;
}

TEST(AudioPause, WithoutADeviceOnlyTheFlagChanges) {
  TestContext ctx;
  auto* audio = ctx.engine().FindSystem<AudioSystem>();
  ASSERT_NE(audio, nullptr);
  ASSERT_FALSE(audio->usingDevice());
  audio->Pause();
  EXPECT_TRUE(audio->paused());
  audio->Resume();
  EXPECT_FALSE(audio->paused());
}

// SDL's silent "dummy" driver stands in for a sound card, so the mixer runs for real.
TEST(AudioPause, TheDeviceHoldsEverySoundAndCarriesOnFromThere) {
  // SDL's clock starts again from 0 on its next use, as in a freshly started game: a pause
  // in its first millisecond must hold as well as any other.
  SDL_Quit();
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  EngineConfig config = TestContext::DefaultConfig();
  config.headless = false;
  TestContext ctx(config);
  auto* audio = ctx.engine().FindSystem<AudioSystem>();
  ASSERT_NE(audio, nullptr);
  if (!audio->usingDevice()) GTEST_SKIP() << "SDL's dummy audio driver did not open";
  GameObject& music = ctx.Create("music");
  GameObject& effects = ctx.Create("effects");
  AudioCommand loop{music.id(), "music", Tone(2.0), true};
  audio->backend().Play(loop);
  ASSERT_TRUE(audio->backend().IsPlaying(music.id(), 0));
  EXPECT_EQ(Mix_Paused(-1), 0);

  audio->Pause();
  EXPECT_TRUE(audio->paused());
  EXPECT_EQ(Mix_Paused(-1), 1);
  // A sound asked for while in the background waits with the others.
  AudioCommand shot{effects.id(), "effects", Tone(0.5), false};
  audio->backend().PlayOneShot(shot);
  EXPECT_EQ(Mix_Paused(-1), 2);
  EXPECT_TRUE(audio->backend().IsPlaying(effects.id(), 0));

  audio->Resume();
  EXPECT_EQ(Mix_Paused(-1), 0);
  EXPECT_TRUE(audio->backend().IsPlaying(music.id(), 0));
  EXPECT_TRUE(audio->backend().IsPlaying(effects.id(), 0));
  unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
}  // namespace engine
