#pragma once

#include <cstdint>
#include <filesystem>

#include "app/CommandLine.h"

// A headless run for a test: a data folder of its own, a fixed seed, only errors in the log.
inline Options HeadlessOptions(const std::filesystem::path& dataDir, uint64_t seed = 7) {
  Options options;
  options.headless = true;
  options.dataDir = dataDir.string();
  options.seed = seed;
  options.seedSet = true;
  options.logLevel = "error";
  return options;
}
