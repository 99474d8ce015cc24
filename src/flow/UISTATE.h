#pragma once

#include <cstdint>
#include <string_view>

// The screen states the screen controller switches between.
enum class UISTATE : int32_t {
  MENU = 0,
  LEAVE = 1,
  INGAME = 2,
  SETTINGS = 3,
  WIN = 4,
  LOSE = 5,
  SHOP = 6,
};

// "MENU", "LEAVE", ...; "UNKNOWN" for a value outside the enumeration.
std::string_view UIStateName(UISTATE state);
