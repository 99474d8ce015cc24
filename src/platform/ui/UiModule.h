#pragma once

namespace engine {

class Engine;

// Adds the canvas, its widgets and their layout to an engine.
void InstallUi(Engine& engine);

}  // namespace engine
