#pragma once

#include <cstdint>

namespace engine {

// Vibration of the current engine. While enabled, every pulse is counted and, when running
// windowed with a game controller attached, rumbles it. Disabled, pulses do nothing at all.
class Haptics {
 public:
  // Durations of zero or less are no pulse.
  static void Vibrate(int milliseconds);
  static bool enabled();
  static void set_enabled(bool enabled);
  static int pulses();
  static int64_t totalMilliseconds();
};

}  // namespace engine
