#pragma once

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/objects/Engine.h"

namespace engine {

// Objects of one kind listed per engine, in the order they were made, for lookups that must
// not walk the scene (the main camera, the canvases). Each item remembers the engine serial
// Add returned, so an engine made and ended meanwhile cannot disturb another engine's list.
template <class T>
class EngineObjectList {
 public:
  uint64_t Add(T* item) {
    uint64_t serial = Engine::current().serial();
    lists_[serial].push_back(item);
    return serial;
  }
  void Remove(uint64_t serial, T* item) {
    auto it = lists_.find(serial);
    if (it == lists_.end()) return;
    auto& items = it->second;
    items.erase(std::remove(items.begin(), items.end(), item), items.end());
    if (items.empty()) lists_.erase(it);
  }
  // The current engine's items.
  const std::vector<T*>& current() const {
    static const std::vector<T*> kNone;
    auto it = lists_.find(Engine::current().serial());
    return it == lists_.end() ? kNone : it->second;
  }

 private:
  std::unordered_map<uint64_t, std::vector<T*>> lists_;
};

}  // namespace engine
