#pragma once

#include <cstddef>
#include <vector>

#include "platform/objects/Object.h"

namespace engine {

// Maps ObjectIds to live objects. Freed slots are reused with a new generation, so an
// old id reads as empty instead of reaching whatever took its place.
class ObjectTable {
 public:
  ObjectTable();
  void Add(Object& object);
  void Remove(Object& object);
  Object* Get(ObjectId id) const {
    if (id.index >= slots_.size()) return nullptr;
    const Slot& slot = slots_[id.index];
    return slot.generation == id.generation ? slot.object : nullptr;
  }
  size_t liveCount() const { return live_; }

 private:
  struct Slot {
    Object* object = nullptr;
    uint32_t generation = 1;
  };
  std::vector<Slot> slots_;
  std::vector<uint32_t> free_;
  size_t live_ = 0;
};

// Resolves an id against the current engine's table.
Object* ResolveObject(ObjectId id);

}  // namespace engine
