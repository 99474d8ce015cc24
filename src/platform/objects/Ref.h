#pragma once

#include <cassert>
#include <concepts>

#include "platform/objects/ObjectTable.h"

namespace engine {

// A weak handle to a game object or component. It reads as empty once its target is
// destroyed; it never keeps anything alive. Only valid against the engine that made it.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* object) : id_(object ? object->id() : ObjectId{}) {}
  Ref(T& object) : id_(object.id()) {}
  template <class U>
  requires std::derived_from<U, T> Ref(const Ref<U>& other) : id_(other.id()) {}

  T* get() const { return static_cast<T*>(ResolveObject(id_)); }
  T* operator->() const {
    T* object = get();
    assert(object && "dereferencing an empty Ref");
    return object;
  }
  T& operator*() const { return *operator->(); }
  explicit operator bool() const { return get() != nullptr; }

  ObjectId id() const { return id_; }
  void reset() { id_ = {}; }

  friend bool operator==(const Ref& a, const Ref& b) { return a.id_ == b.id_; }

 private:
  template <class U>
  friend class Ref;
  ObjectId id_;
};

}  // namespace engine
