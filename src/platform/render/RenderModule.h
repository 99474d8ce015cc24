#pragma once

namespace engine {

class Engine;

// Adds cameras and mesh renderers to an engine.
void InstallRender(Engine& engine);

}  // namespace engine
