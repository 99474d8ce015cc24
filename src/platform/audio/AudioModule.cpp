/*
 * Registers the AudioSource type with the engine, then gives the engine a new AudioSystem to own.
 */
#include "platform/audio/AudioModule.h"

#include <memory>

#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/objects/Engine.h"

namespace engine {

void InstallAudio(Engine& engine) {
  engine.types().Register<AudioSource>();
  engine.AddSystem(std::make_unique<AudioSystem>(engine));
}

}  // namespace engine
