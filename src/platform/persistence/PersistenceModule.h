#pragma once

namespace engine {

class Engine;

// Gives an engine its preferences, opened from the configured data folder (in memory only
// without one) and saved when the engine ends.
void InstallPersistence(Engine& engine);

}  // namespace engine
