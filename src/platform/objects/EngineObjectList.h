#pragma once

#include <algorithm>
#include <vector>

#include "platform/objects/Engine.h"

namespace engine {

// Objects of one kind listed per engine, in the order they were made, for lookups that must
// not walk the scene (the main camera, the canvases). The list is a value of the engine's
// context; an item keeps the list it joined and leaves that one, whichever engine is current.
template <class T>
class EngineObjectList {
 public:
  static EngineObjectList& Of(Engine& engine) { return engine.Get<EngineObjectList>(); }

  void Add(T* item) { items_.push_back(item); }
  void Remove(T* item) {
    items_.erase(std::remove(items_.begin(), items_.end(), item), items_.end());
  }
  const std::vector<T*>& items() const { return items_; }

 private:
  std::vector<T*> items_;
};

}  // namespace engine
