/*
 * Loads assets by path in routines and passes the result to a callback. AwaitAsset makes the
 * request and polls it; LoadObject instantiates the template that arrives, while LoadRaw and
 * LoadAudio hand over the asset itself. The Load overloads differ only in the parent and active
 * state they give LoadObject.
 */
#include "presentation/PreLoader.h"

#include <optional>

#include "core/Vexo.h"
#include "platform/assets/AudioClip.h"
#include "platform/assets/Objects.h"
#include "platform/assets/Resources.h"
#include "platform/assets/Template.h"
#include "platform/objects/Transform.h"

using engine::AssetKind;
using engine::Routine;

Routine PreLoader::AwaitAsset(std::string path, AssetKind kind,
                              std::shared_ptr<const engine::Asset>& out) {
  auto request = engine::Resources::LoadAsync(path, kind);
  out = nullptr;
  for (;;) {
    // Read once per round, before the wait: a request found done on the third check fills `out`
    // there, and the routine ends after the third wait.
    bool done = request->isDone();
    if (done) {
      auto asset = request->asset();
      // An asset of another kind counts as missing, which is what lets callers cast without
      // checking.
      out = asset && asset->kind() == kind ? asset : nullptr;
    }
    co_await engine::WaitForFixedUpdate{};
    if (done) break;
  }
}

namespace {

// `parent` empty means the top level; std::nullopt for `active` leaves it as instantiated.
Routine LoadObject(std::string path, PreLoader::ObjectAction act, bool parented,
                   engine::Ref<engine::Transform> parent, std::optional<bool> active) {
  std::shared_ptr<const engine::Asset> asset;
  co_await PreLoader::AwaitAsset(path, AssetKind::Template, asset);
  engine::GameObject* instance = nullptr;
  if (asset) {
    auto tpl = std::static_pointer_cast<const engine::Template>(asset);
    instance = engine::Instantiate(*tpl, parented ? parent.get() : nullptr);
  }
  if (!instance) {
    Vexo::LogWarning(PreLoader::MissingMessage(path));
    act(nullptr);
    co_return;
  }
  // The callback may destroy the instance, so it is checked again before the flag is set. Coming
  // last, the flag overrides what the callback chose.
  engine::Ref<engine::GameObject> ref(instance);
  act(instance);
  if (active && ref) ref->SetActive(*active);
}

}  // namespace

Routine PreLoader::Load(std::string path, ObjectAction act) {
  return LoadObject(std::move(path), std::move(act), false, {}, std::nullopt);
}

Routine PreLoader::Load(std::string path, ObjectAction act, engine::Transform* parent) {
  return LoadObject(std::move(path), std::move(act), true, parent, std::nullopt);
}

Routine PreLoader::Load(std::string path, ObjectAction act, bool active) {
  return LoadObject(std::move(path), std::move(act), false, {}, active);
}

Routine PreLoader::Load(std::string path, ObjectAction act, engine::Transform* parent,
                        bool active) {
  return LoadObject(std::move(path), std::move(act), true, parent, active);
}

Routine PreLoader::LoadRaw(std::string path, TemplateAction act) {
  std::shared_ptr<const engine::Asset> asset;
  // The path is copied, not moved, because the warning below still needs it.
  co_await AwaitAsset(path, AssetKind::Template, asset);
  if (!asset) Vexo::LogWarning(MissingMessage(path));
  act(std::static_pointer_cast<const engine::Template>(asset));
}

Routine PreLoader::LoadAudio(std::string path, ClipAction act) {
  std::shared_ptr<const engine::Asset> asset;
  co_await AwaitAsset(path, AssetKind::AudioClip, asset);
  if (!asset) Vexo::LogWarning(MissingMessage(path));
  act(std::static_pointer_cast<const engine::AudioClip>(asset));
}
