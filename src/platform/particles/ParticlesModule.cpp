#include "platform/particles/ParticlesModule.h"

#include "platform/objects/Engine.h"
#include "platform/particles/ParticleSystem.h"

namespace engine {

void InstallParticles(Engine& engine) {
  engine.types().Register<ParticleSystem>();
}

}  // namespace engine
