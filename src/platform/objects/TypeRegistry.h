#pragma once

#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

namespace engine {

class Component;
class ReadContext;

// One reflected field of a component type: how a template value is read into it.
struct FieldInfo {
  std::string name;
  std::function<bool(Component&, const nlohmann::json&, ReadContext&)> read;
};

struct TypeInfo {
  std::string name;
  std::function<std::unique_ptr<Component>()> create;
  std::function<bool(const Component&)> isInstance;
  std::vector<FieldInfo> fields;

  const FieldInfo* Field(std::string_view field) const;
};

template <class T>
class FieldList;

// Component types a template may name, with their reflected fields. Every type is
// registered by name once, explicitly, when the engine or the game starts up.
class TypeRegistry {
 public:
  template <class T>
  TypeInfo& Register(std::string name);
  // Under the name the type gives itself, T::kTypeName.
  template <class T>
  TypeInfo& Register() {
    return Register<T>(std::string(T::kTypeName));
  }
  const TypeInfo* Find(std::string_view name) const;
  const TypeInfo* FindFor(const Component& component) const;
  size_t size() const { return types_.size(); }

 private:
  std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> types_;
};

}  // namespace engine

#include "platform/objects/FieldList.h"

namespace engine {

template <class T>
concept Reflected = requires(FieldList<T>& fields) {
  T::Reflect(fields);
};

template <class T>
TypeInfo& TypeRegistry::Register(std::string name) {
  auto info = std::make_unique<TypeInfo>();
  info->name = name;
  info->create = [] { return std::make_unique<T>(); };
  info->isInstance = [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
  if constexpr (Reflected<T>) {
    FieldList<T> fields(*info);
    T::Reflect(fields);
  }
  TypeInfo& ref = *info;
  types_[std::move(name)] = std::move(info);
  return ref;
}

}  // namespace engine
