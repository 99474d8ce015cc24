#include "platform/assets/FieldCodec.h"

#include "platform/assets/AssetStore.h"
#include "platform/objects/Component.h"
#include "platform/objects/GameObject.h"
#include "platform/objects/TypeRegistry.h"

namespace engine {

namespace {

// "#A/B:Type" -> object path "A/B" and type "Type".
void SplitReference(std::string_view text, std::string_view& path, std::string_view& type) {
  text.remove_prefix(1);
  size_t colon = text.find(':');
  path = text.substr(0, colon);
  type = colon == std::string_view::npos ? std::string_view{} : text.substr(colon + 1);
}

GameObject* FindFromRoot(ReadContext& ctx, std::string_view path) {
  GameObject* root = ctx.root();
  if (!root) return nullptr;
  return path.empty() ? root : root->Find(path);
}

}  // namespace

GameObject* ResolveObjectReference(ReadContext& ctx, std::string_view text) {
  std::string_view path;
  std::string_view type;
  SplitReference(text, path, type);
  if (!type.empty()) {
    ctx.Fail("an object reference names no component type: \"" + std::string(text) + "\"");
    return nullptr;
  }
  GameObject* found = FindFromRoot(ctx, path);
  if (!found) ctx.Fail("no object at \"" + std::string(text) + "\"");
  return found;
}

Component* ResolveComponentReference(ReadContext& ctx, std::string_view text,
                                     bool (*matches)(const Component*)) {
  std::string_view path;
  std::string_view type;
  SplitReference(text, path, type);
  GameObject* found = FindFromRoot(ctx, path);
  std::string shownPath = "\"#" + std::string(path) + "\"";
  if (!found) {
    ctx.Fail("no object at " + shownPath);
    return nullptr;
  }
  const TypeInfo* named = nullptr;
  if (!type.empty()) {
    named = ctx.types().Find(type);
    if (!named) {
      ctx.Fail("unknown component type \"" + std::string(type) + "\"");
      return nullptr;
    }
  }
  for (const auto& c : found->components()) {
    if (matches(c.get()) && (!named || named->isInstance(*c))) return c.get();
  }
  ctx.Fail(named ? "no " + std::string(type) + " on " + shownPath
                 : "no suitable component on " + shownPath);
  return nullptr;
}

std::shared_ptr<const Asset> ResolveAssetReference(ReadContext& ctx, const nlohmann::json& value,
                                                   AssetKind kind) {
  if (value.is_null()) return nullptr;
  if (!value.is_string() || value.get<std::string>().empty() ||
      value.get<std::string>()[0] != '@') {
    ctx.Fail("expected an asset reference \"@Path\" or null");
    return nullptr;
  }
  std::string error;
  auto asset = ctx.assets().Load(value.get<std::string>().substr(1), kind, &error);
  if (!asset) ctx.Fail(error);
  return asset;
}

}  // namespace engine
