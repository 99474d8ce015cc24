/*
 * Gives a press its feedback: a sound effect and a short vibration.
 */
#include "screens/ButtonFeedback.h"

#include "platform/Haptics.h"

void ButtonFeedback::Give(SFX sound) {
  AudioManager::Instance()->PlaySFX(sound);
  Pulse();
}

void ButtonFeedback::Pulse() {
  engine::Haptics::Vibrate(kPulseMs);
}
