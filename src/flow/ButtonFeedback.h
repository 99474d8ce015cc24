#pragma once

#include "presentation/AudioManager.h"

// What a pressed button gives back, the same on every screen: its sound and a short pulse.
class ButtonFeedback {
 public:
  static constexpr int kPulseMs = 25;

  static void Give(SFX sound);
  // The pulse alone: the back key and a coin landing have no button sound of their own.
  static void Pulse();
};
