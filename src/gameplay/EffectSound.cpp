/*
 * Plays a clip once on the audio manager's effects source; a missing manager, source or clip means
 * silence.
 */
#include "gameplay/EffectSound.h"

#include "platform/audio/AudioSource.h"
#include "presentation/AudioManager.h"

void PlayEffectSound(const std::shared_ptr<const engine::AudioClip>& clip) {
  AudioManager* audio = AudioManager::Instance();
  engine::AudioSource* source = audio ? audio->audioSourceSFX.get() : nullptr;
  if (clip && source) source->PlayOneShot(clip);
}
