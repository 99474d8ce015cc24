#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string>

#include "platform/objects/TypeRegistry.h"

namespace engine {

class ReadContext;

// How a template value is read into a field of type V (the codecs live with the templates).
template <class V, class Enable = void>
struct FieldCodec;

// Names for enums that templates may spell out; without a specialization an enum field
// takes its integer value.
template <class E>
struct EnumNames {
  static constexpr bool defined = false;
};

// What a component class declares once, in its static Reflect, for templates to set:
//   static void Reflect(FieldList<Wall>& f) { f.Field("speed", &Wall::speed); }
// Reflect is defined where the field codecs are included, so that headers stay light.
template <class T>
class FieldList {
 public:
  explicit FieldList(TypeInfo& info) : info_(info) {}

  template <class V>
  FieldList& Field(std::string name, V T::*member) {
    info_.fields.push_back(
        {std::move(name), [member](Component& c, const nlohmann::json& j, ReadContext& ctx) {
           return FieldCodec<V>::Read(j, static_cast<T&>(c).*member, ctx);
         }});
    return *this;
  }
  // A field the component notes the writes of: `written` runs after each one.
  template <class V>
  FieldList& Field(std::string name, V T::*member, void (T::*written)()) {
    info_.fields.push_back(
        {std::move(name),
         [member, written](Component& c, const nlohmann::json& j, ReadContext& ctx) {
           T& t = static_cast<T&>(c);
           const bool ok = FieldCodec<V>::Read(j, t.*member, ctx);
           (t.*written)();
           return ok;
         }});
    return *this;
  }

 private:
  TypeInfo& info_;
};

}  // namespace engine
