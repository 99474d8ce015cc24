/*
 * Plays the sound through the audio manager, then vibrates for kPulseMs.
 */
#include "flow/ButtonFeedback.h"

#include "platform/input/Haptics.h"

void ButtonFeedback::Give(SFX sound) {
  AudioManager::Instance()->PlaySFX(sound);
  Pulse();
}

void ButtonFeedback::Pulse() {
  engine::Haptics::Vibrate(kPulseMs);
}
