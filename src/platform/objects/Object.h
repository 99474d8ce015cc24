#pragma once

#include <cstdint>

namespace engine {

// A slot in the engine's object table plus the generation it was handed out with.
// Generation 0 never names a live object, so a default ObjectId means "none".
// An object's slot in its engine's table, the slot's generation, and which engine made it:
// an id kept past its engine's end must not reach an object of the next engine that happens
// to sit in the same slot with the same generation.
struct ObjectId {
  uint32_t index = 0;
  uint32_t generation = 0;
  uint32_t engine = 0;

  bool valid() const { return generation != 0; }
  // Slot and generation in one number, for the owner keys of routines and tweens.
  uint64_t key() const { return (uint64_t{index} << 32) | generation; }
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
