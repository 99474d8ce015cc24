#pragma once

namespace engine {

class Engine;

// Adds animators and IK solvers, and the system that plays them to an engine.
void InstallAnimation(Engine& engine);

}  // namespace engine
