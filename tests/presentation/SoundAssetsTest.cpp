/*
 * Checks the shipped sound files by loading them through a real engine's asset store and measuring
 * the decoded samples. The first test walks a table of paths with length limits, the second looks
 * at the music file on disk as well as loaded, and the third lets the audio service preload its
 * own clips and inspects its slots. Each test builds its own TestContext, so no loaded state is
 * shared between them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "TestContext.h"
#include "platform/assets/AssetStore.h"
#include "platform/assets/AudioClip.h"
#include "presentation/AudioManager.h"

namespace {

using engine::testing::TestContext;

struct ClipCase {
  std::string path;
  double minSeconds;
  double maxSeconds;
};

// Paths carry no extension, as LoadClip takes them. Limits are in seconds and inclusive.
const std::vector<ClipCase> kClips = {
    {"Audio/SFX/Accept", 0.05, 0.3},  {"Audio/SFX/Decline", 0.05, 0.4},
    {"Audio/SFX/Win", 0.8, 1.5},      {"Audio/SFX/Lose", 0.8, 1.5},
    {"Audio/SFX/Hit", 0.1, 0.6},      {"Audio/SFX/Complete", 0.5, 1.5},
    {"Audio/SFX/Confetti", 0.5, 1.5}, {"Audio/SFX/Pass", 0.3, 1.0},
    {"Audio/SFX/Pop", 0.05, 0.3},     {"Audio/BGM/BGM", 20.0, 30.0},
};

TEST(SoundAssets, EveryClipLoadsAsShortAudibleMonoAt22050) {
  TestContext ctx;
  for (const ClipCase& c : kClips) {
    std::string error;
    auto clip = ctx.engine().Get<engine::AssetStore>().LoadClip(c.path, &error);
    ASSERT_TRUE(clip) << c.path << ": " << error;
    EXPECT_EQ(clip->sampleRate, 22050) << c.path;
    EXPECT_EQ(clip->channels, 1) << c.path;
    EXPECT_GE(clip->length(), c.minSeconds) << c.path;
    EXPECT_LE(clip->length(), c.maxSeconds) << c.path;
    int peak = 0;
    // Samples are widened to int before abs, so -32768 becomes 32768 and fails the upper limit
    // just as 32767 does.
    for (int16_t s : clip->samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
    EXPECT_GT(peak, 8000) << c.path;   // clearly audible
    EXPECT_LT(peak, 32767) << c.path;  // never clipped
  }
}

TEST(SoundAssets, MusicLoopsAtLeastTwentySecondsAndStaysSmall) {
  const auto file = std::filesystem::path(POSEWALL_ASSET_DIR) / "Audio/BGM/BGM.wav";
  ASSERT_TRUE(std::filesystem::exists(file));
  // This is 1,228,800 bytes. Mono 16-bit sound at 22050 Hz takes 44,100 bytes a second, so the
  // limit leaves room for about 27.8 s.
  EXPECT_LT(std::filesystem::file_size(file), 1200u * 1024u);
  TestContext ctx;
  auto clip = ctx.engine().Get<engine::AssetStore>().LoadClip("Audio/BGM/BGM");
  ASSERT_TRUE(clip);
  EXPECT_GE(clip->length(), 20.0);
}

TEST(SoundAssets, AudioServiceFindsEveryClipItNames) {
  TestContext ctx;
  AudioManager* audio = AudioManager::Instance();
  // Preload runs as a coroutine, so the slots are read only after the context has stepped a second
  // of frames.
  audio->StartCoroutine(audio->Preload());
  ctx.Run(1.0);
  for (int32_t i = 0; i < 7; ++i) {
    EXPECT_TRUE(audio->SFXClip[static_cast<size_t>(i)]) << AudioManager::SBSFX(i);
  }
  EXPECT_TRUE(audio->BGMClip[0]);
  EXPECT_EQ(ctx.log().Count(engine::LogLevel::Warning, ""), 0);
}

}  // namespace
