#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "TempAssets.h"
#include "TestContext.h"
#include "platform/assets/AssetStore.h"
#include "platform/assets/Objects.h"
#include "platform/assets/Template.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/objects/EngineConfig.h"

namespace engine {
namespace {

using testing::TempAssets;
using testing::TestContext;

std::shared_ptr<const AudioClip> MakeClip(const std::string& path, double seconds) {
  auto clip = std::make_shared<AudioClip>();
  clip->set_path(path);
  clip->name = path;
  clip->sampleRate = 1000;
  clip->channels = 1;
  clip->samples.assign(static_cast<size_t>(std::lround(seconds * 1000)), 0);
  return clip;
}

class AudioSourceTest : public ::testing::Test {
 protected:
  const NullAudioBackend& recorder() {
    AudioSystem* audio = ctx_.engine().FindSystem<AudioSystem>();
    EXPECT_NE(audio, nullptr);
    EXPECT_NE(audio->recorder(), nullptr);
    return *audio->recorder();
  }
  const std::deque<AudioEntry>& entries() { return recorder().entries(); }
  double now() { return ctx_.engine().clock().realtimeSinceStartup(); }
  // A source that does not play on its own, so each test decides what plays.
  AudioSource& Source(const std::string& name) {
    GameObject& go = ctx_.Create(name);
    go.SetActive(false);
    auto* source = go.AddComponent<AudioSource>();
    source->set_playOnAwake(false);
    go.SetActive(true);
    return *source;
  }

  TestContext ctx_;
};

TEST_F(AudioSourceTest, HeadlessUsesTheRecorderWithoutMentioningADevice) {
  AudioSystem* audio = ctx_.engine().FindSystem<AudioSystem>();
  ASSERT_NE(audio, nullptr);
  EXPECT_FALSE(audio->usingDevice());
  EXPECT_NE(audio->recorder(), nullptr);
  EXPECT_FALSE(ctx_.log().Contains(LogLevel::Info, "sound device"));
}

TEST(AudioSourceFlags, PlayIsRecordedWithItsFlags) {
  struct Case {
    bool loop;
    bool mute;
  };
  for (Case c : {Case{false, false}, Case{true, false}, Case{false, true}, Case{true, true}}) {
    SCOPED_TRACE(::testing::Message() << "loop " << c.loop << " mute " << c.mute);
    TestContext ctx;
    GameObject& go = ctx.Create("Music");
    go.SetActive(false);
    auto* source = go.AddComponent<AudioSource>();
    source->set_playOnAwake(false);
    source->set_clip(MakeClip("Audio/Music/Theme", 2.0));
    source->set_loop(c.loop);
    source->set_mute(c.mute);
    source->set_volume(0.5f);
    go.SetActive(true);
    ctx.Run(0.5);
    source->Play();
    const auto& list = ctx.engine().FindSystem<AudioSystem>()->recorder()->entries();
    ASSERT_EQ(list.size(), 1u);
    const AudioEntry& e = list.back();
    EXPECT_EQ(e.kind, AudioEntryKind::Play);
    EXPECT_EQ(AudioEntryKindName(e.kind), "play");
    EXPECT_EQ(e.source, "Music");
    EXPECT_EQ(e.clip, "Audio/Music/Theme");
    EXPECT_EQ(e.loop, c.loop);
    EXPECT_EQ(e.muted, c.mute);
    EXPECT_FLOAT_EQ(e.volume, 0.5f);
    EXPECT_NEAR(e.time, 0.5, 1e-9);
    // Muted or not, the clip plays for its length unless it loops.
    ctx.Run(1.0);
    EXPECT_TRUE(source->isPlaying());
    ctx.Run(1.0);
    EXPECT_EQ(source->isPlaying(), c.loop);
  }
}

TEST_F(AudioSourceTest, OneShotsOverlapAndEachPlaysForItsOwnLength) {
  AudioSource& source = Source("Player");
  source.PlayOneShot(MakeClip("Audio/SFX/Short", 0.5));
  source.PlayOneShot(MakeClip("Audio/SFX/Long", 1.0), 0.25f);
  ASSERT_EQ(entries().size(), 2u);
  EXPECT_EQ(entries()[0].clip, "Audio/SFX/Short");
  EXPECT_EQ(entries()[1].clip, "Audio/SFX/Long");
  for (const AudioEntry& e : entries()) {
    EXPECT_EQ(AudioEntryKindName(e.kind), "oneShot");
    EXPECT_FALSE(e.loop);
  }
  EXPECT_FLOAT_EQ(entries()[1].volume, 0.25f);
  EXPECT_EQ(recorder().activeVoices(now()), 2);
  EXPECT_TRUE(source.isPlaying());

  ctx_.Run(0.75);
  EXPECT_EQ(recorder().activeVoices(now()), 1);
  EXPECT_TRUE(source.isPlaying());
  ctx_.Run(0.5);
  EXPECT_EQ(recorder().activeVoices(now()), 0);
  EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioSourceTest, PlayReplacesTheMainSoundAndStopEndsEverything) {
  AudioSource& source = Source("Speaker");
  source.set_clip(MakeClip("Audio/SFX/A", 1.0));
  source.Play();
  ctx_.Run(0.5);
  source.Play();  // starts over rather than adding a second voice
  EXPECT_EQ(recorder().activeVoices(now()), 1);
  ctx_.Run(0.75);
  EXPECT_TRUE(source.isPlaying());  // 1.0 s after the second Play would be over

  source.PlayOneShot(MakeClip("Audio/SFX/B", 5.0));
  source.Stop();
  EXPECT_FALSE(source.isPlaying());
  ASSERT_EQ(entries().size(), 4u);
  EXPECT_EQ(entries().back().kind, AudioEntryKind::Stop);
  EXPECT_EQ(entries().back().source, "Speaker");
}

TEST_F(AudioSourceTest, MuteChangesAreRecordedAndMutedSourcesStillPlay) {
  AudioSource& source = Source("Bgm");
  source.set_clip(MakeClip("Audio/Music/Theme", 1.0));
  source.set_loop(true);
  source.Play();
  source.set_mute(true);
  source.set_mute(true);  // no change, nothing to record
  ASSERT_EQ(entries().size(), 2u);
  EXPECT_EQ(AudioEntryKindName(entries()[1].kind), "mute");
  EXPECT_TRUE(entries()[1].muted);
  EXPECT_TRUE(source.isPlaying());

  source.PlayOneShot(MakeClip("Audio/SFX/Tap", 0.1));
  EXPECT_TRUE(entries().back().muted);
  source.set_mute(false);
  EXPECT_EQ(entries().back().kind, AudioEntryKind::Mute);
  EXPECT_FALSE(entries().back().muted);
  EXPECT_EQ(entries().size(), 4u);
}

TEST_F(AudioSourceTest, PlayOnAwakePlaysEachTimeTheSourceIsEnabled) {
  ctx_.Create("Empty").AddComponent<AudioSource>();  // no clip yet: silent, and no complaint
  EXPECT_TRUE(ctx_.log().lines().empty());
  GameObject& go = ctx_.Create("Jingle");
  go.SetActive(false);
  auto* source = go.AddComponent<AudioSource>();
  source->set_clip(MakeClip("Audio/SFX/Jingle", 1.0));
  EXPECT_TRUE(source->playOnAwake());
  EXPECT_TRUE(entries().empty());
  go.SetActive(true);
  ASSERT_EQ(entries().size(), 1u);
  EXPECT_EQ(entries()[0].kind, AudioEntryKind::Play);

  source->set_enabled(false);  // stops what it played
  ASSERT_EQ(entries().size(), 2u);
  EXPECT_EQ(entries()[1].kind, AudioEntryKind::Stop);
  EXPECT_FALSE(source->isPlaying());
  source->set_enabled(true);
  ASSERT_EQ(entries().size(), 3u);
  EXPECT_EQ(entries()[2].kind, AudioEntryKind::Play);

  source->set_playOnAwake(false);
  go.SetActive(false);
  go.SetActive(true);
  EXPECT_EQ(entries().size(), 4u);  // only the stop on deactivation
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, PlayWithoutAClipDoesNothingAndWarnsOnce) {
  AudioSource& source = Source("Mute Button");
  source.Play();
  source.Play();
  source.PlayOneShot(nullptr);
  EXPECT_TRUE(entries().empty());
  EXPECT_FALSE(source.isPlaying());
  EXPECT_EQ(ctx_.log().Count(LogLevel::Warning, "\"Mute Button\": asked to play without a clip"),
            1);
}

TEST_F(AudioSourceTest, AnInactiveSourceDoesNotPlayAndWarnsOnce) {
  AudioSource& source = Source("Hidden");
  source.set_clip(MakeClip("Audio/SFX/A", 1.0));
  source.gameObject().SetActive(false);
  source.Play();
  source.PlayOneShot(source.clip());
  EXPECT_TRUE(entries().empty());
  EXPECT_EQ(ctx_.log().Count(LogLevel::Warning, "\"Hidden\": cannot play"), 1);
}

TEST_F(AudioSourceTest, VolumeIsClampedToZeroToOne) {
  struct Case {
    float in;
    float out;
  };
  AudioSource& source = Source("Level");
  for (Case c : {Case{0.5f, 0.5f}, Case{-1.f, 0.f}, Case{2.f, 1.f}, Case{0.f, 0.f}, Case{1.f, 1.f},
                 Case{std::numeric_limits<float>::quiet_NaN(), 0.f}}) {
    source.set_volume(c.in);
    EXPECT_EQ(source.volume(), c.out) << c.in;
  }
}

TEST_F(AudioSourceTest, DestroyingAPlayingSourceStopsIt) {
  AudioSource& source = Source("Doomed");
  source.set_clip(MakeClip("Audio/SFX/A", 1.0));
  source.set_loop(true);
  source.Play();
  Destroy(&source.gameObject());
  ctx_.Frames(1);
  ASSERT_EQ(entries().size(), 2u);
  EXPECT_EQ(entries().back().kind, AudioEntryKind::Stop);
  EXPECT_EQ(recorder().activeVoices(now()), 0);
}

TEST(AudioSourceTemplate, ClipLoadsFromTheAssetStoreAndPlaysOnAwake) {
  TempAssets assets;
  assets.WriteWav("Audio/SFX/Accept", 4410);
  assets.Write("Prefabs/Button", R"({"name": "Button", "components": [
      {"type": "AudioSource", "clip": "@Audio/SFX/Accept", "loop": false, "mute": false,
       "playOnAwake": true, "volume": 1.5}]})");
  EngineConfig config = TestContext::DefaultConfig();
  config.assetsDir = assets.dir();
  TestContext ctx(config);
  const NullAudioBackend& recorder = *ctx.engine().FindSystem<AudioSystem>()->recorder();

  auto tpl = ctx.engine().Get<engine::AssetStore>().LoadTemplate("Prefabs/Button");
  ASSERT_TRUE(tpl) << ctx.log().lines().back().text;
  EXPECT_TRUE(recorder.entries().empty());  // checking the template plays nothing
  GameObject* button = Instantiate(*tpl);
  ASSERT_NE(button, nullptr);
  auto* source = button->GetComponent<AudioSource>();
  ASSERT_NE(source, nullptr);
  ASSERT_TRUE(source->clip());
  EXPECT_NEAR(source->clip()->length(), 0.1, 1e-9);
  EXPECT_EQ(source->volume(), 1.f);
  EXPECT_TRUE(ctx.log().Contains(LogLevel::Warning, "\"Button\": volume 1.5"));

  ASSERT_EQ(recorder.entries().size(), 1u);
  EXPECT_EQ(recorder.entries()[0].clip, "Audio/SFX/Accept");
  EXPECT_EQ(recorder.entries()[0].source, "Button");
  EXPECT_TRUE(source->isPlaying());
  ctx.Run(0.2);
  EXPECT_FALSE(source->isPlaying());
}

TEST(AudioSourceTemplate, AClipThatIsNotAWavFailsTheLoadNamingIt) {
  TempAssets assets;
  assets.Write("Audio/SFX/Broken.wav", "not a wave file at all");
  assets.Write("Prefabs/Button", R"({"name": "Button", "components": [
      {"type": "AudioSource", "clip": "@Audio/SFX/Broken"}]})");
  EngineConfig config = TestContext::DefaultConfig();
  config.assetsDir = assets.dir();
  TestContext ctx(config);
  std::string error;
  EXPECT_FALSE(ctx.engine().Get<engine::AssetStore>().LoadTemplate("Prefabs/Button", &error));
  EXPECT_NE(error.find("Audio/SFX/Broken"), std::string::npos) << error;
}

TEST(NullAudioBackend, KeepsOnlyTheNewestEntries) {
  NullAudioBackend backend(3);
  AudioCommand command;
  command.sourceName = "S";
  for (int i = 0; i < 5; ++i) {
    command.time = i;
    backend.PlayOneShot(command);
  }
  ASSERT_EQ(backend.entries().size(), 3u);
  EXPECT_EQ(backend.droppedEntries(), 2u);
  EXPECT_EQ(backend.entries().front().time, 2.0);
  EXPECT_EQ(backend.entries().back().time, 4.0);
}

}  // namespace
}  // namespace engine
