#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "platform/assets/AudioClip.h"

namespace engine {

// Parses a RIFF/WAVE file held in memory: PCM 8-bit unsigned, 16/24/32-bit signed and 32-bit IEEE
// float (also inside WAVE_FORMAT_EXTENSIBLE), 1 to 8 channels, converted to 16-bit samples.
// Unknown chunks are skipped. Treats every byte as untrusted: nothing outside `bytes` is read.
//
// On success fills sampleRate, channels and samples of `out` (name is the caller's), clears `error`
// and returns true. On failure returns false, leaves `out` untouched and says why in `error`.
bool DecodeWav(std::span<const uint8_t> bytes, AudioClip& out, std::string& error);

}  // namespace engine
