#pragma once

#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <limits>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/assets/Asset.h"
#include "platform/assets/NonNegative.h"
#include "platform/assets/ReadContext.h"
#include "platform/objects/FieldList.h"
#include "platform/objects/Ref.h"

namespace engine {

class Component;
class GameObject;
struct TypeInfo;

// Reference resolution, shared by every Ref field. `text` is "#Path[:Type]".
GameObject* ResolveObjectReference(ReadContext& ctx, std::string_view text);
Component* ResolveComponentReference(ReadContext& ctx, std::string_view text,
                                     bool (*matches)(const Component*));
std::shared_ptr<const Asset> ResolveAssetReference(ReadContext& ctx, const nlohmann::json& value,
                                                   AssetKind kind);

// The few looks into a template value that the codecs below take, kept out of line so that
// the many files declaring fields compile without the JSON library's header.
namespace jsonview {

inline constexpr size_t kNotAnArray = static_cast<size_t>(-1);

bool IsNull(const nlohmann::json& j);
// The text of a string value; false (and nothing failed) for any other value.
bool StringValue(const nlohmann::json& j, std::string& out);
// The number of elements of an array value, kNotAnArray for any other value.
size_t ArraySize(const nlohmann::json& j);
const nlohmann::json& Element(const nlohmann::json& j, size_t index);
// The value written out as in the template, for messages.
std::string Text(const nlohmann::json& j);
bool Integer(const nlohmann::json& j, int64_t min, int64_t max, int64_t& out, ReadContext& ctx);
bool Finite(const nlohmann::json& j, double max, double& out, ReadContext& ctx);
// Each key of an object value in turn, until `read` returns false; fails on any other value.
bool ForEachMember(const nlohmann::json& j, ReadContext& ctx,
                   const std::function<bool(const std::string&, const nlohmann::json&)>& read);

}  // namespace jsonview

template <>
struct FieldCodec<bool> {
  static bool Read(const nlohmann::json& j, bool& out, ReadContext& ctx);
};

template <class V>
struct FieldCodec<V, std::enable_if_t<std::is_integral_v<V> && !std::is_same_v<V, bool>>> {
  static bool Read(const nlohmann::json& j, V& out, ReadContext& ctx) {
    // An unsigned 64-bit field takes what a signed one holds, as the template's numbers do.
    constexpr int64_t kMax = std::is_unsigned_v<V> && sizeof(V) >= sizeof(int64_t)
                                 ? std::numeric_limits<int64_t>::max()
                                 : static_cast<int64_t>(std::numeric_limits<V>::max());
    int64_t wide = 0;
    if (!jsonview::Integer(j, std::numeric_limits<V>::min(), kMax, wide, ctx)) return false;
    out = static_cast<V>(wide);
    return true;
  }
};

template <class V>
struct FieldCodec<V, std::enable_if_t<std::is_floating_point_v<V>>> {
  static bool Read(const nlohmann::json& j, V& out, ReadContext& ctx) {
    double value = 0;
    if (!jsonview::Finite(j, std::numeric_limits<V>::max(), value, ctx)) return false;
    out = static_cast<V>(value);
    return true;
  }
};

template <>
struct FieldCodec<std::string> {
  static bool Read(const nlohmann::json& j, std::string& out, ReadContext& ctx);
};

template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
  static bool Read(const nlohmann::json& j, E& out, ReadContext& ctx) {
    if constexpr (EnumNames<E>::defined) {
      std::string name;
      if (jsonview::StringValue(j, name)) {
        for (const auto& [known, value] : EnumNames<E>::values) {
          if (name == known) {
            out = value;
            return true;
          }
        }
        return ctx.Fail("unknown value \"" + name + "\"");
      }
    }
    int raw = 0;
    if (!FieldCodec<int>::Read(j, raw, ctx)) return false;
    out = static_cast<E>(raw);
    return true;
  }
};

template <int N>
struct FieldCodec<glm::vec<N, float, glm::defaultp>> {
  static bool Read(const nlohmann::json& j, glm::vec<N, float, glm::defaultp>& out,
                   ReadContext& ctx) {
    if (jsonview::ArraySize(j) != N) {
      return ctx.Fail("expected an array of " + std::to_string(N) + " numbers");
    }
    for (int i = 0; i < N; ++i) {
      ReadContext::Scope at(ctx, std::to_string(i));
      const auto index = static_cast<size_t>(i);
      if (!FieldCodec<float>::Read(jsonview::Element(j, index), out[i], ctx)) return false;
    }
    return true;
  }
};

template <class V>
struct FieldCodec<std::vector<V>> {
  static bool Read(const nlohmann::json& j, std::vector<V>& out, ReadContext& ctx) {
    const size_t size = jsonview::ArraySize(j);
    if (size == jsonview::kNotAnArray) return ctx.Fail("expected an array");
    out.clear();
    out.resize(size);
    for (size_t i = 0; i < size; ++i) {
      ReadContext::Scope at(ctx, std::to_string(i));
      if (!FieldCodec<V>::Read(jsonview::Element(j, i), out[i], ctx)) return false;
    }
    return true;
  }
};

template <class T>
struct FieldCodec<Ref<T>> {
  static bool Read(const nlohmann::json& j, Ref<T>& out, ReadContext& ctx) {
    if (jsonview::IsNull(j)) {
      out = {};
      return true;
    }
    std::string text;
    if (!jsonview::StringValue(j, text) || text.empty() || text[0] != '#') {
      return ctx.Fail("expected a reference \"#Path\" or null");
    }
    // Filled in once every object of the template exists.
    ctx.Defer([&out, &ctx, text = std::move(text)] {
      if constexpr (std::is_same_v<T, GameObject>) {
        if (GameObject* o = ResolveObjectReference(ctx, text)) out = Ref<GameObject>(o);
      } else {
        auto matches = [](const Component* c) { return dynamic_cast<const T*>(c) != nullptr; };
        if (Component* c = ResolveComponentReference(ctx, text, matches)) {
          out = Ref<T>(static_cast<T*>(c));
        }
      }
    });
    return true;
  }
};

// Asset fields: "@Path/To/Asset" or null.
template <class A>
struct FieldCodec<std::shared_ptr<const A>, std::enable_if_t<std::is_base_of_v<Asset, A>>> {
  static bool Read(const nlohmann::json& j, std::shared_ptr<const A>& out, ReadContext& ctx) {
    std::shared_ptr<const Asset> asset = ResolveAssetReference(ctx, j, A::kKind);
    if (ctx.failed()) return false;
    out = std::static_pointer_cast<const A>(asset);
    return true;
  }
};

template <class T>
struct FieldCodec<NonNegative<T>> {
  static bool Read(const nlohmann::json& j, NonNegative<T>& out, ReadContext& ctx) {
    T value{};
    if (!FieldCodec<T>::Read(j, value, ctx)) return false;
    if (value < T{}) return ctx.Fail("cannot be negative (got " + jsonview::Text(j) + ")");
    out = value;
    return true;
  }
};

// One member of a plain record read from a template object (see ReadRecord).
template <class R, class V>
struct RecordField {
  const char* name;
  V R::*member;
};

template <class R, class V>
RecordField<R, V> Member(const char* name, V R::*member) {
  return {name, member};
}

// Reads a template object into a plain record, one member per key; a key that names no member
// fails, calling the record `what` ("a pause switch").
template <class R, class... V>
bool ReadRecord(const nlohmann::json& j, R& out, ReadContext& ctx, const char* what,
                const RecordField<R, V>&... fields) {
  return jsonview::ForEachMember(j, ctx, [&](const std::string& key, const nlohmann::json& value) {
    ReadContext::Scope at(ctx, key);
    bool known = false;
    bool ok = true;
    auto read = [&](const auto& field) {
      using Value = std::remove_reference_t<decltype(out.*field.member)>;
      if (known || key != field.name) return;
      known = true;
      ok = FieldCodec<Value>::Read(value, out.*field.member, ctx);
    };
    (read(fields), ...);
    if (!known) {
      return ctx.Fail(std::string("unknown field \"").append(key).append("\" of ").append(what));
    }
    return ok;
  });
}

}  // namespace engine
