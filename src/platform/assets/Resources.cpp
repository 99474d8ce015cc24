/*
 * Forwards each static load to the AssetStore of the current engine. The store is looked up again
 * on each call and nothing is cached here, so an engine must be current before any of these is
 * used.
 */
#include "platform/assets/Resources.h"

#include "platform/assets/AssetStore.h"
#include "platform/objects/Engine.h"

namespace engine {

std::shared_ptr<const Asset> Resources::Load(std::string_view path, AssetKind kind) {
  return Engine::current().Get<engine::AssetStore>().Load(path, kind);
}
std::shared_ptr<const Template> Resources::LoadTemplate(std::string_view path) {
  return Engine::current().Get<engine::AssetStore>().LoadTemplate(path);
}
std::shared_ptr<const AudioClip> Resources::LoadClip(std::string_view path) {
  return Engine::current().Get<engine::AssetStore>().LoadClip(path);
}
std::shared_ptr<AssetRequest> Resources::LoadAsync(std::string_view path, AssetKind kind) {
  return Engine::current().Get<engine::AssetStore>().LoadAsync(path, kind);
}

}  // namespace engine
