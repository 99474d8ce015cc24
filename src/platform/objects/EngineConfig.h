#pragma once

#include <cstdint>
#include <filesystem>

#include "platform/objects/Log.h"

namespace engine {

// What an engine is made with. Apart from Engine.h, which every engine file reaches, so that
// <filesystem> is read only where the folders are.
struct EngineConfig {
  bool headless = true;
  std::filesystem::path assetsDir;  // empty: nothing can be loaded
  std::filesystem::path dataDir;    // empty: preferences live in memory only
  uint64_t seed = 0;
  int screenWidth = 1080;
  int screenHeight = 1920;
  LogLevel echoLevel = LogLevel::Warning;
  bool echoLog = true;
};

}  // namespace engine
