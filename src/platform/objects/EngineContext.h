#pragma once

#include <cassert>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

// The values one engine holds for the modules above it, one of each type: the asset store,
// the preferences, the camera and canvas lists, the game's services. They end with their
// engine, newest first, so nothing of one engine is left for the next.
class EngineContext {
 public:
  EngineContext() = default;
  ~EngineContext() { Clear(); }
  EngineContext(const EngineContext&) = delete;
  EngineContext& operator=(const EngineContext&) = delete;

  // The value of type T, made with T() on first use; a type without a default constructor
  // must have been emplaced.
  template <class T>
  T& Get() {
    if (T* found = Find<T>()) return *found;
    if constexpr (std::is_default_constructible_v<T>) {
      return Emplace<T>();
    } else {
      assert(false && "an engine value was used before its module was installed");
      __builtin_unreachable();
    }
  }
  template <class T>
  T* Find() const {
    for (const Slot& slot : slots_) {
      if (slot.type == TypeKey<T>()) return static_cast<T*>(slot.value);
    }
    return nullptr;
  }
  template <class T, class... Args>
  T& Emplace(Args&&... args) {
    assert(!Find<T>() && "an engine value is made once");
    T* value = new T(std::forward<Args>(args)...);
    slots_.push_back({TypeKey<T>(), value, [](void* p) { delete static_cast<T*>(p); }});
    return *value;
  }
  // Newest first.
  void Clear() {
    while (!slots_.empty()) {
      Slot slot = slots_.back();
      slots_.pop_back();
      slot.destroy(slot.value);
    }
  }
  size_t size() const { return slots_.size(); }

 private:
  struct Slot {
    const void* type;
    void* value;
    void (*destroy)(void*);
  };
  // One address per type names it without RTTI.
  template <class T>
  static const void* TypeKey() {
    static constexpr char key = 0;
    return &key;
  }
  std::vector<Slot> slots_;
};

}  // namespace engine
