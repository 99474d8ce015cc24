#pragma once

namespace engine {

class Engine;

// Installs every engine module into an engine: what a game or a test needs of the engine.
void InstallEngineModules(Engine& engine);

}  // namespace engine
