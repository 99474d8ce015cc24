/*
 * Turns a screen state into its fixed name; the returned views refer to string literals, so they
 * stay valid for the whole run.
 */
#include "flow/UISTATE.h"

std::string_view UIStateName(UISTATE state) {
  switch (state) {
    case UISTATE::MENU:
      return "MENU";
    case UISTATE::LEAVE:
      return "LEAVE";
    case UISTATE::INGAME:
      return "INGAME";
    case UISTATE::SETTINGS:
      return "SETTINGS";
    case UISTATE::WIN:
      return "WIN";
    case UISTATE::LOSE:
      return "LOSE";
    case UISTATE::SHOP:
      return "SHOP";
  }
  return "UNKNOWN";
}
