#pragma once

#include <cstdint>

namespace engine {

// A slot in the engine's object table plus the generation it was handed out with.
// Generation 0 never names a live object, so a default ObjectId means "none".
struct ObjectId {
  uint32_t index = 0;
  uint32_t generation = 0;

  bool valid() const { return generation != 0; }
  friend bool operator==(ObjectId, ObjectId) = default;
};

// Base of everything a Ref can point at: game objects and their components.
class Object {
 public:
  Object() = default;
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object() = default;

  ObjectId id() const { return id_; }

 private:
  friend class ObjectTable;
  ObjectId id_;
};

}  // namespace engine
