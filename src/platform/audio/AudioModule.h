#pragma once

namespace engine {

class Engine;

// Adds audio sources, and the system that mixes them to an engine.
void InstallAudio(Engine& engine);

}  // namespace engine
