#pragma once

#include <string>

#include "platform/assets/FieldCodec.h"
#include "platform/objects/TypeRegistry.h"

namespace engine {

// What a component class declares once, in its static Reflect, for templates to set:
//   static void Reflect(FieldList<Wall>& f) { f.Field("speed", &Wall::speed); }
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

 private:
  TypeInfo& info_;
};

}  // namespace engine
