/*
 * Loads the game's clips and plays them through two sources on the manager's own object. Preload
 * has to run first: it creates the sources and sizes the clip tables, and before that the play
 * methods return silently. The value of an SFX entry is both its index in the table and the tag
 * that SBSFX turns into a clip name.
 */
#include "presentation/AudioManager.h"

#include "core/Const.h"
#include "core/GameManager.h"
#include "platform/objects/GameObject.h"
#include "presentation/PreLoader.h"

engine::AudioSource* AudioManager::AddSource() {
  // Switched off before it is attached: attaching an active source wakes it at once.
  auto source = std::make_unique<engine::AudioSource>();
  source->set_playOnAwake(false);
  engine::AudioSource* raw = source.get();
  gameObject().AddComponent(std::move(source));
  return raw;
}

engine::Routine AudioManager::Preload() {
  audioSourceSFX = AddSource();
  audioSourceBGM = AddSource();
  // Filled with nulls before the first wait, so an effect asked for during loading finds an empty
  // slot and is skipped.
  SFXClip.assign(Const::TOTAL_SFX, nullptr);
  BGMClip.assign(Const::TOTAL_BGM, nullptr);
  co_await engine::WaitForFixedUpdate{};
  Clip slot;
  for (int32_t i = 0; i < Const::TOTAL_SFX; ++i) {
    std::string name = SBSFX(i);
    if (name.empty()) continue;
    // The lambda may refer to `slot` because this routine stays suspended until the load ends.
    co_await PreLoader::LoadAudio(Const::SFX_PATH + name, [&slot](Clip c) { slot = std::move(c); });
    SFXClip[static_cast<size_t>(i)] = slot;
  }
  co_await PreLoader::LoadAudio(Const::BGM_PATH + "BGM", [&slot](Clip c) { slot = std::move(c); });
  BGMClip[0] = slot;
}

void AudioManager::PlaySFX(SFX sfx) {
  // A negative value becomes a huge index here, so the single upper check rejects it too.
  auto index = static_cast<size_t>(sfx);
  engine::AudioSource* source = audioSourceSFX.get();
  if (!source || index >= SFXClip.size() || !SFXClip[index]) return;
  source->PlayOneShot(SFXClip[index]);
}

void AudioManager::PlayBGM(BGM bgm) {
  auto index = static_cast<size_t>(bgm);
  engine::AudioSource* source = audioSourceBGM.get();
  if (!source || index >= BGMClip.size()) return;
  source->set_loop(true);
  source->set_clip(BGMClip[index]);
  if (source->clip()) source->Play();
}

void AudioManager::MuteSound(bool sound) {
  if (engine::AudioSource* source = audioSourceSFX.get()) source->set_mute(sound);
  GameManager::Instance()->set_Sound(!sound);
}

void AudioManager::MuteBGM(bool sound) {
  GameManager::Instance()->set_BGM(!sound);
}

std::string AudioManager::SBSFX(int32_t tag) {
  switch (tag) {
    case 0:
      return "Accept";
    case 1:
      return "Decline";
    case 2:
      return "Win";
    case 3:
      return "Lose";
    case 4:
      return "Hit";
    case 5:
      return "Complete";
    case 6:
      return "Confetti";
    default:
      return "";
  }
}
