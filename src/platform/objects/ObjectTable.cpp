#include "platform/objects/ObjectTable.h"

#include <cassert>

namespace engine {

ObjectTable::ObjectTable(uint32_t engine) : engine_(engine) {
  slots_.emplace_back();  // index 0 is never handed out
}

void ObjectTable::Add(Object& object) {
  assert(!object.id_.valid());
  uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    index = static_cast<uint32_t>(slots_.size());
    slots_.emplace_back();
  }
  Slot& slot = slots_[index];
  slot.object = &object;
  object.id_ = {index, slot.generation, engine_};
  ++live_;
}

void ObjectTable::Remove(Object& object) {
  ObjectId id = object.id_;
  assert(Get(id) == &object);
  Slot& slot = slots_[id.index];
  slot.object = nullptr;
  // Skip 0 on wrap-around: it must keep meaning "none".
  if (++slot.generation == 0) slot.generation = 1;
  free_.push_back(id.index);
  object.id_ = {};
  --live_;
}

}  // namespace engine
