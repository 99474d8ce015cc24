/*
 * Checks AudioManager from clip loading to playback and saved settings. The fixture writes sound
 * files to a temporary directory, starts an engine on it and fetches the manager; Preload then
 * runs the loading coroutine to its end. Playback is read from the recording backend, which keeps
 * an entry for each sound started, and settings are read back from the stored user record. Start
 * has to come before the other helpers, since they use the context and manager it sets up.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "TempAssets.h"
#include "TestContext.h"
#include "core/GameManager.h"
#include "core/UserData.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/persistence/Prefs.h"
#include "presentation/AudioManager.h"

namespace {

using engine::AudioEntry;
using engine::AudioEntryKind;
using engine::LogLevel;
using engine::testing::TempAssets;
using engine::testing::TestContext;

// The order matters: a name's index is its slot in SFXClip and its number in the effect table, so
// "Hit" is 4.
const std::vector<std::string> kEffectNames = {"Accept", "Decline",  "Win",     "Lose",
                                               "Hit",    "Complete", "Confetti"};

// Start is a separate call and not SetUp, so that a test can choose which clips are absent before
// the engine exists.
class AudioManagerTest : public ::testing::Test {
 protected:
  // Every clip the service asks for, except the ones named in `leaveOut`.
  void Start(const std::vector<std::string>& leaveOut = {}) {
    for (const std::string& name : kEffectNames) {
      if (std::find(leaveOut.begin(), leaveOut.end(), name) == leaveOut.end()) {
        assets_.WriteWav("Audio/SFX/" + name);
      }
    }
    assets_.WriteWav("Audio/BGM/BGM", 44100);
    engine::EngineConfig config = TestContext::DefaultConfig();
    config.assetsDir = assets_.dir();
    // Built after the files are written and the config points at them. The manager is fetched only
    // once this context exists.
    ctx_ = std::make_unique<TestContext>(config);
    audio_ = AudioManager::Instance();
  }
  void Preload() {
    audio_->StartCoroutine(audio_->Preload());
    // Long enough for all eight clips, which load one after another over many steps; 0.2 is too
    // short, as a test below shows.
    ctx_->Run(1.0);
  }
  engine::NullAudioBackend& recorder() {
    return *ctx_->engine().FindSystem<engine::AudioSystem>()->recorder();
  }
  // The audio system's own clock, which the recorder needs to tell which voices are still
  // sounding.
  double now() { return ctx_->engine().FindSystem<engine::AudioSystem>()->now(); }
  // Goes through the stored JSON, so a setting changed only in memory does not pass. On a parse
  // error the test is marked failed but carries on with the record as it stands.
  static UserData Saved() {
    UserData record;
    std::string error;
    EXPECT_TRUE(UserData::FromJson(engine::Prefs::GetString(UserData::kKey), record, error))
        << error;
    return record;
  }

  // Declared before the context, so the directory is removed only after the engine is gone. The
  // manager pointer below owns nothing.
  TempAssets assets_;
  std::unique_ptr<TestContext> ctx_;
  AudioManager* audio_ = nullptr;
};

TEST_F(AudioManagerTest, PreloadFillsTheNamedSlotsAndLeavesTheRestEmpty) {
  Start();
  Preload();
  // Eleven slots for seven names: 7 to 10 exist but stay empty.
  ASSERT_EQ(audio_->SFXClip.size(), 11u);
  for (size_t i = 0; i < audio_->SFXClip.size(); ++i) {
    if (i < kEffectNames.size()) {
      ASSERT_TRUE(audio_->SFXClip[i]) << i;
      EXPECT_EQ(audio_->SFXClip[i]->path(), "Audio/SFX/" + kEffectNames[i]);
    } else {
      EXPECT_FALSE(audio_->SFXClip[i]) << i;
    }
  }
  ASSERT_EQ(audio_->BGMClip.size(), 1u);
  ASSERT_TRUE(audio_->BGMClip[0]);
  EXPECT_EQ(audio_->BGMClip[0]->path(), "Audio/BGM/BGM");
  EXPECT_EQ(ctx_->log().Count(LogLevel::Warning, ""), 0);
  EXPECT_TRUE(recorder().entries().empty());  // neither source played when it woke
}

TEST_F(AudioManagerTest, PreloadMakesTheSourcesAtOnceAndLoadsOneClipAfterAnother) {
  Start();
  audio_->StartCoroutine(audio_->Preload());
  std::vector<engine::AudioSource*> sources =
      audio_->gameObject().GetComponents<engine::AudioSource>();
  // No time has run yet, so the coroutine's first part, up to its first wait, runs inside
  // StartCoroutine. Both sources and the empty slots are there at once, the clips are not.
  ASSERT_EQ(sources.size(), 2u);
  EXPECT_EQ(audio_->audioSourceSFX.get(), sources[0]);
  EXPECT_EQ(audio_->audioSourceBGM.get(), sources[1]);
  EXPECT_FALSE(sources[0]->playOnAwake());
  EXPECT_FALSE(sources[1]->playOnAwake());
  EXPECT_EQ(audio_->SFXClip.size(), 11u);
  EXPECT_FALSE(audio_->SFXClip[0]);
  // One step before the loads, then at least two per clip: eight clips need over 16 steps.
  ctx_->Run(0.2);
  // The music is the last clip to load, so its slot tells whether the whole queue is through.
  EXPECT_FALSE(audio_->BGMClip[0]);
  ctx_->Run(1.0);
  EXPECT_TRUE(audio_->BGMClip[0]);
}

TEST_F(AudioManagerTest, MissingClipLeavesOnlyItsSlotEmpty) {
  Start({"Hit"});
  Preload();
  EXPECT_FALSE(audio_->SFXClip[4]);
  // The neighbours, "Lose" and "Complete", show that a failed load neither stops the queue nor
  // shifts later clips down a slot.
  EXPECT_TRUE(audio_->SFXClip[3]);
  EXPECT_TRUE(audio_->SFXClip[5]);
  EXPECT_EQ(ctx_->log().Count(LogLevel::Warning, "This Path: Audio/SFX/Hit may not be found"), 1);
  audio_->PlaySFX(SFX::WALLHIT);
  // Playing an effect whose clip is missing is quietly skipped.
  EXPECT_TRUE(recorder().entries().empty());
}

// Numbers below the table, past its end, or in one of the unnamed slots all give an empty name.
TEST(AudioManagerNames, ClipNamesFollowTheEffectTable) {
  const std::vector<std::pair<int32_t, std::string>> cases = {
      {-1, ""},        {0, "Accept"},   {1, "Decline"}, {2, "Win"}, {3, "Lose"}, {4, "Hit"},
      {5, "Complete"}, {6, "Confetti"}, {7, ""},        {10, ""},   {11, ""}};
  for (const auto& [tag, name] : cases) EXPECT_EQ(AudioManager::SBSFX(tag), name) << tag;
}

TEST_F(AudioManagerTest, MutedEffectsPlaySilentlyAndTheRecordSavesSoundOff) {
  Start();
  Preload();
  audio_->MuteSound(true);
  audio_->PlaySFX(SFX::ACCEPT);
  ASSERT_FALSE(recorder().entries().empty());
  // Refers to the recorder's own entry, so it is read in full before the next sound adds another.
  const AudioEntry& played = recorder().entries().back();
  EXPECT_EQ(played.kind, AudioEntryKind::OneShot);
  EXPECT_EQ(played.clip, "Audio/SFX/Accept");
  // Muting does not suppress playback: the effect is still recorded, only marked as muted.
  EXPECT_TRUE(played.muted);
  EXPECT_FALSE(Saved().sound);
  EXPECT_FALSE(GameManager::Instance()->Sound());

  audio_->MuteSound(false);
  EXPECT_FALSE(audio_->audioSourceSFX->mute());
  // Saved within the call, with no frame in between.
  EXPECT_TRUE(Saved().sound);
  audio_->PlaySFX(SFX::ACCEPT);
  EXPECT_FALSE(recorder().entries().back().muted);
}

TEST_F(AudioManagerTest, MuteBgmOnlySavesTheSetting) {
  Start();
  Preload();
  audio_->PlayBGM(BGM::BGM);
  size_t before = recorder().entries().size();
  audio_->MuteBGM(true);
  // Unlike MuteSound, this leaves its source alone: the music goes on, unmuted, and no entry is
  // added. A caller that wants silence has to stop the music itself.
  EXPECT_TRUE(audio_->audioSourceBGM->isPlaying());
  EXPECT_FALSE(audio_->audioSourceBGM->mute());
  EXPECT_EQ(recorder().entries().size(), before);
  UserData record = Saved();
  EXPECT_FALSE(record.BGM);
  EXPECT_TRUE(record.sound);
  EXPECT_FALSE(GameManager::Instance()->BGM());
}

TEST_F(AudioManagerTest, TwoEffectsInOneFrameOverlap) {
  Start();
  Preload();
  audio_->PlaySFX(SFX::WIN);
  audio_->PlaySFX(SFX::CONFETTI);
  // No frame passes between the two calls, so both start at the same moment and the second does
  // not cut off the first.
  EXPECT_EQ(recorder().activeVoices(now()), 2);
  ASSERT_EQ(recorder().entries().size(), 2u);
  EXPECT_EQ(recorder().entries()[0].clip, "Audio/SFX/Win");
  EXPECT_EQ(recorder().entries()[1].clip, "Audio/SFX/Confetti");
  EXPECT_EQ(recorder().entries()[1].kind, AudioEntryKind::OneShot);
}

TEST_F(AudioManagerTest, MusicLoopsAndRestartsWhenPlayedAgain) {
  Start();
  Preload();
  audio_->PlayBGM(BGM::BGM);
  ctx_->Run(2.0);  // longer than the clip: only a loop is still playing
  EXPECT_TRUE(audio_->audioSourceBGM->isPlaying());
  audio_->PlayBGM(BGM::BGM);
  // The second call adds its own entry although the music was still looping, so it restarts the
  // clip and does not leave it be.
  ASSERT_EQ(recorder().entries().size(), 2u);
  for (const AudioEntry& entry : recorder().entries()) {
    EXPECT_EQ(entry.kind, AudioEntryKind::Play);
    EXPECT_EQ(entry.clip, "Audio/BGM/BGM");
    EXPECT_TRUE(entry.loop);
  }
}

TEST_F(AudioManagerTest, NothingPlaysBeforePreloadOrOutsideTheTables) {
  Start();
  // Neither sources nor clips exist yet. These calls are dropped and not queued, since nothing has
  // been recorded by the end, after Preload.
  audio_->PlaySFX(SFX::ACCEPT);
  audio_->PlayBGM(BGM::BGM);
  audio_->MuteSound(true);  // no source yet, but the setting is still saved
  EXPECT_FALSE(Saved().sound);
  Preload();
  // Slot 7 exists but is empty, while -1 and 11 lie just outside the eleven slots. Index 1 is
  // likewise just past the single music clip.
  audio_->PlaySFX(static_cast<SFX>(7));
  audio_->PlaySFX(static_cast<SFX>(-1));
  audio_->PlaySFX(static_cast<SFX>(11));
  audio_->PlayBGM(static_cast<BGM>(1));
  EXPECT_TRUE(recorder().entries().empty());
  EXPECT_EQ(ctx_->log().Count(LogLevel::Warning, ""), 0);
}

}  // namespace
