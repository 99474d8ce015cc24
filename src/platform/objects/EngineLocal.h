#pragma once

#include "platform/objects/Engine.h"

namespace engine {

// A value that belongs to the current engine although it lives in a static: it starts
// fresh whenever a different engine is current, so one test's services never leak into the
// next test's engine.
template <class T>
class EngineLocal {
 public:
  T& get() {
    uint64_t serial = Engine::current().serial();
    if (serial != serial_) {
      value_ = T{};
      serial_ = serial;
    }
    return value_;
  }
  // True when the value belongs to the running engine (no reset happens).
  bool ownedByCurrent() const {
    return Engine::hasCurrent() && Engine::current().serial() == serial_;
  }

 private:
  T value_{};
  uint64_t serial_ = 0;
};

}  // namespace engine
