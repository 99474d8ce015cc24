#pragma once

#include <memory>

#include "platform/audio/AudioBackend.h"
#include "platform/objects/EngineSystem.h"

namespace engine {

class Engine;
class NullAudioBackend;
class SdlMixerAudioBackend;

// Owns the engine's audio backend: the sound device when running windowed and one opens, the
// recording null backend otherwise. Audio sources reach it through the engine.
class AudioSystem final : public EngineSystem {
 public:
  explicit AudioSystem(Engine& engine);
  ~AudioSystem() override;

  AudioBackend& backend() { return *backend_; }
  // The recorder, or null while a sound device plays.
  NullAudioBackend* recorder() { return recorder_; }
  const NullAudioBackend* recorder() const { return recorder_; }
  bool usingDevice() const { return recorder_ == nullptr; }
  // Audio keeps real time: it neither slows with the time scale nor stops when the game pauses.
  double now() const;

  // While the app is in the background: the device holds every sound where it is (sounds
  // started meanwhile wait too) and Resume carries on from there. Without a device only the
  // flag changes.
  void Pause();
  void Resume();
  bool paused() const { return paused_; }

 private:
  Engine& engine_;
  std::unique_ptr<AudioBackend> backend_;
  NullAudioBackend* recorder_ = nullptr;
  SdlMixerAudioBackend* device_ = nullptr;
  bool paused_ = false;
};

}  // namespace engine
