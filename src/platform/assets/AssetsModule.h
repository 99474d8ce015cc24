#pragma once

namespace engine {

class Engine;

// Gives an engine its asset store, reading below the configured assets folder.
void InstallAssets(Engine& engine);

}  // namespace engine
