/*
 * Gathers asset path prefixes and compile-time totals that need no object to be read.
 */
#pragma once

#include <string>

// Where the game's content lives in the asset store, and its fixed totals.
struct Const {
  // Inline gives the whole program one copy of each string, however many files include this
  // header.
  inline static const std::string UI_PATH = "Prefabs/UI/";
  inline static const std::string SFX_PATH = "Audio/SFX/";
  inline static const std::string BGM_PATH = "Audio/BGM/";
  inline static const std::string PARTICLE_PATH = "Prefabs/VFX/";
  // Has no closing slash, unlike the other paths: appended text continues the last name, so adding
  // "3" gives "Prefabs/Stages/Stage3".
  inline static const std::string STAGE_PATH = "Prefabs/Stages/Stage";
  inline static const std::string ENVIRONMENT_PATH = "Prefabs/Environment/Idle_Game/Environment/";
  inline static const std::string ENVIRONMENT_PATH_OUTSIDE = "Prefabs/Environment/Outside/";
  inline static const std::string ITEM_PATH = "Prefabs/Items/";
  inline static const std::string BASE_PATH = "Prefabs/Bases/";
  inline static const std::string FOOD_VISUAL_PATH = "Visual/";

  static constexpr int TOTAL_SFX = 11;
  static constexpr int TOTAL_BGM = 1;
  static constexpr int TOTAL_LEVEL = 15;
  static constexpr int SAMPLE_SIZE = 1024;
  static constexpr int TOTAL_BGCOLOR = 6;
  static constexpr int TOTAL_COLOR = 8;
  static constexpr int MAX_ENVIRONMENT = 30;
};
