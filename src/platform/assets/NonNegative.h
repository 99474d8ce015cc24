#pragma once

#include <string>

#include "platform/assets/FieldCodec.h"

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

template <class T>
struct FieldCodec<NonNegative<T>> {
  static bool Read(const nlohmann::json& j, NonNegative<T>& out, ReadContext& ctx) {
    T value{};
    if (!FieldCodec<T>::Read(j, value, ctx)) return false;
    if (value < T{}) return ctx.Fail("cannot be negative (got " + j.dump() + ")");
    out = value;
    return true;
  }
};

}  // namespace engine
