/*
 * Picks the engine's single audio backend at construction and passes pause and resume on to it.
 * The recorder fills in both for a headless engine and for a device that fails to open, so
 * backend_ is set either way. Exactly one of device_ and recorder_ is non-null afterwards.
 */
#include "platform/audio/AudioSystem.h"

#include <string>

#include "platform/audio/NullAudioBackend.h"
#include "platform/audio/SdlMixerAudioBackend.h"
#include "platform/objects/Engine.h"
#include "platform/objects/EngineConfig.h"

namespace engine {

AudioSystem::AudioSystem(Engine& engine) : engine_(engine) {
  if (!engine.config().headless) {
    std::string error;
    auto device = SdlMixerAudioBackend::Open(engine.log(), error);
    // Taken before the move empties `device`; backend_ owns the object, so device_ must not
    // outlive it.
    device_ = device.get();
    backend_ = std::move(device);
    if (!backend_) {
      engine.log().Info("audio: no sound device (" + error + "); sounds are recorded, not played");
    }
  }
  if (!backend_) {
    auto recorder = std::make_unique<NullAudioBackend>();
    recorder_ = recorder.get();
    backend_ = std::move(recorder);
  }
}

AudioSystem::~AudioSystem() = default;

double AudioSystem::now() const {
  return engine_.clock().realtimeSinceStartup();
}

void AudioSystem::Pause() {
  paused_ = true;
  if (device_) device_->SetPaused(true);
}

void AudioSystem::Resume() {
  paused_ = false;
  if (device_) device_->SetPaused(false);
}

}  // namespace engine
