/*
 * Wires the asset store to the engine's log, clock, scene and types, which it holds by reference
 * and must not outlive.
 */
#include "platform/assets/AssetsModule.h"

#include "platform/assets/AssetStore.h"
#include "platform/objects/Engine.h"
#include "platform/objects/EngineConfig.h"

namespace engine {

void InstallAssets(Engine& engine) {
  engine.context().Emplace<AssetStore>(engine.log(), engine.clock(), engine.scene(), engine.types(),
                                       engine.config().assetsDir);
}

}  // namespace engine
