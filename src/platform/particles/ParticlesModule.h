#pragma once

namespace engine {

class Engine;

// Adds particle systems to an engine.
void InstallParticles(Engine& engine);

}  // namespace engine
