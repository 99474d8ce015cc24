#pragma once

#include <cstdint>
#include <utility>

#include "platform/objects/FieldList.h"

// What a drag point moves: a limb, the whole body, a foot that obeys the foot rule, the head.
enum class MOVE_TYPE : int32_t {
  BONE = 0,
  ALL = 1,
  LEFTLEG = 2,
  RIGHTLEG = 3,
  HEAD = 4,
};

namespace engine {
template <>
struct EnumNames<MOVE_TYPE> {
  static constexpr bool defined = true;
  static constexpr std::pair<const char*, MOVE_TYPE> values[] = {
      {"BONE", MOVE_TYPE::BONE},         {"ALL", MOVE_TYPE::ALL},   {"LEFTLEG", MOVE_TYPE::LEFTLEG},
      {"RIGHTLEG", MOVE_TYPE::RIGHTLEG}, {"HEAD", MOVE_TYPE::HEAD},
  };
};
}  // namespace engine
