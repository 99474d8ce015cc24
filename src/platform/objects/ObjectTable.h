#pragma once

#include <cstddef>
#include <vector>

#include "platform/objects/Object.h"

namespace engine {

// Maps ObjectIds to live objects. Freed slots are reused with a new generation, so an
// old id reads as empty instead of reaching whatever took its place.
class ObjectTable {
 public:
  // `engine` is the serial of the engine the table belongs to; every id it hands out carries it.
  explicit ObjectTable(uint32_t engine);
  void Add(Object& object);
  void Remove(Object& object);
  Object* Get(ObjectId id) const {
    if (id.engine != engine_ || id.index >= slots_.size()) return nullptr;
    const Slot& slot = slots_[id.index];
    return slot.generation == id.generation ? slot.object : nullptr;
  }
  size_t liveCount() const { return live_; }
  uint32_t engine() const { return engine_; }
  // The object with this slot and generation, the owner key of a routine or tween.
  Object* GetByKey(uint64_t key) const {
    return Get({static_cast<uint32_t>(key >> 32), static_cast<uint32_t>(key), engine_});
  }

 private:
  struct Slot {
    Object* object = nullptr;
    uint32_t generation = 1;
  };
  std::vector<Slot> slots_;
  std::vector<uint32_t> free_;
  size_t live_ = 0;
  uint32_t engine_;
};

// Resolves an id against the current engine's table. An id from another engine is a bug
// (asserts) and resolves to nothing.
Object* ResolveObject(ObjectId id);

}  // namespace engine
