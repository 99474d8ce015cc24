#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// What the executable was asked to do. Zero / empty fields mean "use the default".
struct Options {
  bool headless = false;
  std::string dataDir;    // empty = default per-user path
  std::string assetsDir;  // empty = built-in default
  uint64_t seed = 0;
  bool seedSet = false;
  int width = 0, height = 0;  // 0 = mode default (headless 1080x1920, windowed 540x960)
  double runSeconds = -1;     // < 0 = run until quit
  std::string inputFile, recordFile, dumpFile, screenshotFile;
  bool autoplay = false;
  // A window drawn on virtual time: screenshots of chosen moments whatever the machine's speed.
  bool virtualClock = false;
  std::string logLevel = "info";  // info|warning|error
  bool help = false, version = false;
};

struct ParseResult {
  bool ok = false;
  Options options;
  std::string error;  // set when !ok; names the flag and the offending value
};

// argv[0] is the program name. Accepts "--flag value" and "--flag=value". Never throws for
// bad input; every problem comes back as !ok with a message.
ParseResult ParseCommandLine(int argc, const char* const* argv);

// The usage text (usage line plus one line per option), ending in a newline.
std::string Usage(std::string_view program);
