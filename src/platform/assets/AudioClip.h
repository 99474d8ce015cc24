#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/assets/Asset.h"

namespace engine {

// Decoded sound, always as interleaved 16-bit signed samples whatever the source format.
struct AudioClip : public Asset {
  static constexpr AssetKind kKind = AssetKind::AudioClip;
  AudioClip() : Asset(kKind) {}

  std::string name;  // asset path it came from
  int sampleRate = 0;
  int channels = 0;
  std::vector<int16_t> samples;

  // Seconds; 0 for a clip without a valid rate or channel count.
  double length() const {
    if (sampleRate <= 0 || channels <= 0) return 0.0;
    const size_t frames = samples.size() / static_cast<size_t>(channels);
    return static_cast<double>(frames) / sampleRate;
  }
};

}  // namespace engine
