#pragma once

#include <memory>
#include <string_view>

#include "platform/assets/AudioClip.h"
#include "platform/objects/Object.h"

namespace engine {

// What an audio source asks its backend for. `sourceName` and `clip` are only read during the
// call; `volume` is already clamped to 0..1.
struct AudioCommand {
  ObjectId source;
  std::string_view sourceName;
  std::shared_ptr<const AudioClip> clip;
  bool loop = false;
  bool muted = false;
  float volume = 1.f;
  float volumeScale = 1.f;  // a one-shot's own scale on top of the source volume
  double time = 0;          // real seconds since the engine started
};

// Where audio sources send their sounds: a sound device, or a recorder when there is none.
class AudioBackend {
 public:
  virtual ~AudioBackend() = default;

  // The source's main sound, replacing whatever it played before; loops until stopped when
  // `loop` is set.
  virtual void Play(const AudioCommand& command) = 0;
  // A sound that overlaps everything else the source plays.
  virtual void PlayOneShot(const AudioCommand& command) = 0;
  // Ends every sound of the source.
  virtual void Stop(const AudioCommand& command) = 0;
  // `command.muted` is the new state. A muted source keeps playing, silently.
  virtual void SetMuted(const AudioCommand& command) = 0;
  virtual void SetVolume(const AudioCommand& command) = 0;
  virtual bool IsPlaying(ObjectId source, double now) const = 0;
  // The source is gone: end its sounds without recording anything.
  virtual void Release(ObjectId source) = 0;
};

}  // namespace engine
