/*
 * Checks the JSON values of templates against the field types that receive them, and turns
 * reference strings into live objects, components and assets. The codecs go through jsonview to
 * look at a value and report a mismatch with ctx.Fail, whose result they return. Asset references
 * load as soon as they are read, whereas "#" references are resolved from callbacks deferred until
 * the template's objects exist.
 */
#include "platform/assets/FieldCodec.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/assets/AssetStore.h"
#include "platform/objects/Component.h"
#include "platform/objects/GameObject.h"
#include "platform/objects/TypeRegistry.h"

namespace engine {

namespace {

// "#A/B:Type" -> object path "A/B" and type "Type".
void SplitReference(std::string_view text, std::string_view& path, std::string_view& type) {
  // Drops the first character unseen, so the text must not be empty; the Ref codec has checked for
  // '#' by then. Without a colon the whole rest is the path. Both results are views into the
  // caller's text and must not outlive it.
  text.remove_prefix(1);
  size_t colon = text.find(':');
  path = text.substr(0, colon);
  type = colon == std::string_view::npos ? std::string_view{} : text.substr(colon + 1);
}

// An empty path means the root itself, so "#" alone refers to the template's top object.
GameObject* FindFromRoot(ReadContext& ctx, std::string_view path) {
  GameObject* root = ctx.root();
  if (!root) return nullptr;
  return path.empty() ? root : root->Find(path);
}

}  // namespace

// Only a non-empty type is refused: "#A/B:Type" fails, while "#A/B:" still finds the object.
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

// The caller casts the result statically to its field's type, so a component must pass `matches`
// even when the text names a type. The named type only narrows the choice further; if several
// components fit, the first in the object's order wins.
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

// Null comes back both for a JSON null, which is valid, and for a failure, so callers must ask
// ctx.failed() to tell them apart.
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

namespace jsonview {

bool IsNull(const nlohmann::json& j) {
  return j.is_null();
}

bool StringValue(const nlohmann::json& j, std::string& out) {
  if (!j.is_string()) return false;
  out = j.get<std::string>();
  return true;
}

size_t ArraySize(const nlohmann::json& j) {
  return j.is_array() ? j.size() : kNotAnArray;
}

// The index must be below ArraySize; nothing is checked here.
const nlohmann::json& Element(const nlohmann::json& j, size_t index) {
  return j[index];
}

std::string Text(const nlohmann::json& j) {
  return j.dump();
}

bool Integer(const nlohmann::json& j, int64_t min, int64_t max, int64_t& out, ReadContext& ctx) {
  // Tested first because converting such a value to int64_t would wrap: 18446744073709551615 would
  // become -1 and pass as in range for a signed field.
  if (j.is_number_unsigned() &&
      j.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
    return ctx.Fail("integer out of range");
  }
  // A number written with a fraction, even 3.0, is refused here.
  if (!j.is_number_integer()) return ctx.Fail("expected an integer");
  out = j.get<int64_t>();
  if (out < min || out > max) return ctx.Fail("integer out of range");
  return true;
}

bool Finite(const nlohmann::json& j, double max, double& out, ReadContext& ctx) {
  if (!j.is_number()) return ctx.Fail("expected a number");
  out = j.get<double>();
  // 1e39 is a finite double, but an infinite float.
  if (!std::isfinite(out) || std::fabs(out) > max) {
    return ctx.Fail("expected a finite number that fits in a float");
  }
  return true;
}

bool ForEachMember(const nlohmann::json& j, ReadContext& ctx,
                   const std::function<bool(const std::string&, const nlohmann::json&)>& read) {
  if (!j.is_object()) return ctx.Fail("expected an object");
  for (const auto& item : j.items()) {
    // Stops without a message of its own, leaving the reason to the callback.
    if (!read(item.key(), item.value())) return false;
  }
  return true;
}

}  // namespace jsonview

bool FieldCodec<bool>::Read(const nlohmann::json& j, bool& out, ReadContext& ctx) {
  if (!j.is_boolean()) return ctx.Fail("expected true or false");
  out = j.get<bool>();
  return true;
}

bool FieldCodec<std::string>::Read(const nlohmann::json& j, std::string& out, ReadContext& ctx) {
  if (!jsonview::StringValue(j, out)) return ctx.Fail("expected a string");
  return true;
}

}  // namespace engine
