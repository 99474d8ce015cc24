#pragma once

namespace engine {

class Engine;

// Adds the input and haptics systems to an engine.
void InstallInput(Engine& engine);

}  // namespace engine
