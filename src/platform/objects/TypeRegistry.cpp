#include "platform/objects/TypeRegistry.h"

#include "platform/objects/Component.h"

namespace engine {

const FieldInfo* TypeInfo::Field(std::string_view field) const {
  for (const FieldInfo& f : fields) {
    if (f.name == field) return &f;
  }
  return nullptr;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) const {
  auto it = types_.find(name);
  return it == types_.end() ? nullptr : it->second.get();
}

const TypeInfo* TypeRegistry::FindFor(const Component& component) const {
  // The most derived registered type wins: prefer a type whose instances are not
  // instances of another matching type.
  const TypeInfo* best = nullptr;
  for (const auto& [name, info] : types_) {
    if (!info->isInstance(component)) continue;
    if (!best) {
      best = info.get();
      continue;
    }
    std::unique_ptr<Component> probe = info->create();
    if (best->isInstance(*probe)) best = info.get();
  }
  return best;
}

}  // namespace engine
