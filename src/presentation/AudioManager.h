#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/SingletonComponent.h"
#include "platform/assets/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/objects/Ref.h"
#include "platform/routines/Routine.h"

enum class SFX : int32_t {
  ACCEPT = 0,
  DECLINE = 1,
  WIN = 2,
  LOSE = 3,
  WALLHIT = 4,
  COMPLETE = 5,
  CONFETTI = 6,
};

enum class BGM : int32_t { BGM = 0 };

// The game's audio: one looping music source and one source for overlapping effects, with
// every clip loaded by name at start-up.
class AudioManager : public SingletonComponent<AudioManager> {
 public:
  static constexpr const char* kTypeName = "AudioManager";
  using Clip = std::shared_ptr<const engine::AudioClip>;

  std::vector<Clip> SFXClip;
  std::vector<Clip> BGMClip;
  engine::Ref<engine::AudioSource> audioSourceBGM;
  engine::Ref<engine::AudioSource> audioSourceSFX;

  // Creates the two sources and loads every clip, one after another.
  engine::Routine Preload();
  void PlaySFX(SFX sfx);
  void PlayBGM(BGM bgm);
  // true mutes the effects and saves sound as off.
  void MuteSound(bool sound);
  // true saves music as off; what is playing is left alone.
  void MuteBGM(bool sound);
  // The clip name of an effect; empty for indices without one.
  static std::string SBSFX(int32_t tag);

 private:
  engine::AudioSource* AddSource();
};
