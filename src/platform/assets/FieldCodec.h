#pragma once

#include <cmath>
#include <glm/glm.hpp>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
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

template <>
struct FieldCodec<bool> {
  static bool Read(const nlohmann::json& j, bool& out, ReadContext& ctx) {
    if (!j.is_boolean()) return ctx.Fail("expected true or false");
    out = j.get<bool>();
    return true;
  }
};

template <class V>
struct FieldCodec<V, std::enable_if_t<std::is_integral_v<V> && !std::is_same_v<V, bool>>> {
  static bool Read(const nlohmann::json& j, V& out, ReadContext& ctx) {
    if (j.is_number_unsigned() &&
        j.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
      return ctx.Fail("integer out of range");
    }
    if (j.is_number_integer()) {
      auto wide = j.get<int64_t>();
      if (wide < std::numeric_limits<V>::min() || wide > std::numeric_limits<V>::max()) {
        return ctx.Fail("integer out of range");
      }
      out = static_cast<V>(wide);
      return true;
    }
    return ctx.Fail("expected an integer");
  }
};

template <class V>
struct FieldCodec<V, std::enable_if_t<std::is_floating_point_v<V>>> {
  static bool Read(const nlohmann::json& j, V& out, ReadContext& ctx) {
    if (!j.is_number()) return ctx.Fail("expected a number");
    double value = j.get<double>();
    // 1e39 is a finite double, but an infinite float.
    if (!std::isfinite(value) || std::fabs(value) > std::numeric_limits<V>::max()) {
      return ctx.Fail("expected a finite number that fits in a float");
    }
    out = static_cast<V>(value);
    return true;
  }
};

template <>
struct FieldCodec<std::string> {
  static bool Read(const nlohmann::json& j, std::string& out, ReadContext& ctx) {
    if (!j.is_string()) return ctx.Fail("expected a string");
    out = j.get<std::string>();
    return true;
  }
};

template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
  static bool Read(const nlohmann::json& j, E& out, ReadContext& ctx) {
    if constexpr (EnumNames<E>::defined) {
      if (j.is_string()) {
        for (const auto& [name, value] : EnumNames<E>::values) {
          if (j.get<std::string>() == name) {
            out = value;
            return true;
          }
        }
        return ctx.Fail("unknown value \"" + j.get<std::string>() + "\"");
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
    if (!j.is_array() || j.size() != N) {
      return ctx.Fail("expected an array of " + std::to_string(N) + " numbers");
    }
    for (int i = 0; i < N; ++i) {
      ReadContext::Scope at(ctx, std::to_string(i));
      if (!FieldCodec<float>::Read(j[static_cast<size_t>(i)], out[i], ctx)) return false;
    }
    return true;
  }
};

template <class V>
struct FieldCodec<std::vector<V>> {
  static bool Read(const nlohmann::json& j, std::vector<V>& out, ReadContext& ctx) {
    if (!j.is_array()) return ctx.Fail("expected an array");
    out.clear();
    out.resize(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
      ReadContext::Scope at(ctx, std::to_string(i));
      if (!FieldCodec<V>::Read(j[i], out[i], ctx)) return false;
    }
    return true;
  }
};

template <class T>
struct FieldCodec<Ref<T>> {
  static bool Read(const nlohmann::json& j, Ref<T>& out, ReadContext& ctx) {
    if (j.is_null()) {
      out = {};
      return true;
    }
    if (!j.is_string() || j.get<std::string>().empty() || j.get<std::string>()[0] != '#') {
      return ctx.Fail("expected a reference \"#Path\" or null");
    }
    // Filled in once every object of the template exists.
    ctx.Defer([&out, &ctx, text = j.get<std::string>()] {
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
    if (value < T{}) return ctx.Fail("cannot be negative (got " + j.dump() + ")");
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
  if (!j.is_object()) return ctx.Fail("expected an object");
  for (const auto& item : j.items()) {
    // Plain names, not a structured binding: clang 14 lambdas cannot capture those.
    const std::string& key = item.key();
    const nlohmann::json& value = item.value();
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
    if (!ok) return false;
  }
  return true;
}

}  // namespace engine
