#pragma once

#include <string>
#include <string_view>

namespace engine {

enum class AudioEntryKind { Play, OneShot, Stop, Mute };

// "play", "oneShot", "stop" or "mute".
std::string_view AudioEntryKindName(AudioEntryKind kind);

// One thing an audio source asked for, as the null backend records it.
struct AudioEntry {
  double time = 0;     // seconds of real time since the engine started
  std::string source;  // name of the source's object
  std::string clip;    // asset path; empty for a stop or mute change
  AudioEntryKind kind = AudioEntryKind::Play;
  bool loop = false;
  bool muted = false;
  float volume = 1.f;  // source volume times the one-shot scale
};

}  // namespace engine
