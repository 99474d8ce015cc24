#pragma once

#include <string>

namespace engine {

// A number field that templates may not set below zero. It reads and assigns like a plain T;
// code that sets it at run time is checked where the value is used.
template <class T>
class NonNegative {
 public:
  NonNegative(T value = T{}) : value_(value) {}
  operator T() const { return value_; }
  NonNegative& operator=(T value) {
    value_ = value;
    return *this;
  }
  T value() const { return value_; }

 private:
  T value_;
};

}  // namespace engine
