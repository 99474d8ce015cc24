#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "platform/assets/AudioClip.h"
#include "platform/assets/WavDecoder.h"

// Any bytes as a sound clip: a well-formed clip of 16-bit frames, or a refusal with a reason that
// leaves the clip untouched.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::AudioClip clip;
  clip.sampleRate = -1;
  std::string error;
  if (!engine::DecodeWav(std::span<const uint8_t>(data, size), clip, error)) {
    if (error.empty() || clip.sampleRate != -1 || clip.channels != 0 || !clip.samples.empty()) {
      std::abort();
    }
    return 0;
  }
  if (!error.empty() || clip.sampleRate <= 0 || clip.channels < 1 || clip.channels > 8 ||
      clip.samples.size() % static_cast<size_t>(clip.channels) != 0) {
    std::abort();
  }
  return 0;
}
