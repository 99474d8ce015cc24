#pragma once

namespace engine {

class Engine;

// Adds colliders, bodies and joints, and the physics world that steps them to an engine.
void InstallPhysics(Engine& engine);

}  // namespace engine
