/*
 * Turns argv into an Options value, or into a single message about the first problem found. Each
 * argument is split at its first '=', looked up in a table of flags, and then either switched on
 * or paired with a value from the same argument or the next one. Parsing stops at the first error,
 * and the failed result carries default options rather than half-filled ones. A new flag needs an
 * enum entry, a table row, a case in one of the two switches and a line in the usage text.
 */
#include "app/CommandLine.h"

#include <charconv>
#include <cmath>
#include <system_error>

#include "platform/objects/NumberText.h"
#include "platform/objects/Quote.h"

namespace {

enum class Flag {
  kHeadless,
  kDataDir,
  kAssets,
  kSeed,
  kSize,
  kRunSeconds,
  kInput,
  kRecord,
  kAutoplay,
  kVirtualClock,
  kDump,
  kScreenshot,
  kLogLevel,
  kHelp,
  kVersion,
  // Must stay last: it sizes the array of flags already seen, which is indexed by the enum's
  // values.
  kCount
};

struct FlagInfo {
  std::string_view name;
  Flag flag;
  // Picks the route: true sends the text after the flag to Apply, false sends the flag to
  // ApplySwitch and makes any "=..." an error.
  bool takesValue;
};

constexpr FlagInfo kFlags[] = {
    {"--headless", Flag::kHeadless, false}, {"--data-dir", Flag::kDataDir, true},
    {"--assets", Flag::kAssets, true},      {"--seed", Flag::kSeed, true},
    {"--size", Flag::kSize, true},          {"--run-seconds", Flag::kRunSeconds, true},
    {"--input", Flag::kInput, true},        {"--record", Flag::kRecord, true},
    {"--autoplay", Flag::kAutoplay, false}, {"--virtual-clock", Flag::kVirtualClock, false},
    {"--dump", Flag::kDump, true},          {"--screenshot", Flag::kScreenshot, true},
    {"--log-level", Flag::kLogLevel, true}, {"--help", Flag::kHelp, false},
    {"--version", Flag::kVersion, false},
};

constexpr int kMaxSide = 16384;

// Arguments and script lines end up in messages printed to a terminal: kept short.
std::string Quote(std::string_view text) {
  return engine::Quote(text, 80);
}

// Succeeds only if the number uses up the whole text: for "12px" parsing stops at 'p', short of
// the end, so the result is false. Callers must not rely on `out` after a false.
template <typename T>
bool ParseWhole(std::string_view text, T& out) {
  if (text.empty()) return false;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = engine::FromChars(text.data(), end, out);
  return ec == std::errc() && ptr == end;
}

// Splits at the first 'x': "1080x1920" gives 1080 and 1920, while "1x2x3" fails because "2x3" is
// not a whole number. An empty half, as in "x960", fails too. The outputs are written only once
// both sides have passed the range check.
bool ParseSize(std::string_view text, int& width, int& height) {
  const size_t x = text.find('x');
  if (x == std::string_view::npos) return false;
  int w = 0, h = 0;
  if (!ParseWhole(text.substr(0, x), w) || !ParseWhole(text.substr(x + 1), h)) return false;
  if (w < 1 || w > kMaxSide || h < 1 || h > kMaxSide) return false;
  width = w;
  height = h;
  return true;
}

// Stores `value` for a value-taking flag; returns an error message, empty on success.
std::string Apply(const FlagInfo& info, std::string_view value, Options& o) {
  const std::string name(info.name);
  switch (info.flag) {
    case Flag::kDataDir:
      o.dataDir = value;
      return {};
    case Flag::kAssets:
      o.assetsDir = value;
      return {};
    case Flag::kInput:
      o.inputFile = value;
      return {};
    case Flag::kRecord:
      o.recordFile = value;
      return {};
    case Flag::kDump:
      o.dumpFile = value;
      return {};
    case Flag::kScreenshot:
      o.screenshotFile = value;
      return {};
    case Flag::kSeed:
      if (!ParseWhole(value, o.seed)) {
        return name + ": " + Quote(value) + " is not a non-negative integer that fits in 64 bits";
      }
      // A separate marker is needed because 0 is a valid seed and also the field's default.
      o.seedSet = true;
      return {};
    case Flag::kSize:
      if (!ParseSize(value, o.width, o.height)) {
        return name + ": " + Quote(value) + " is not WxH with W and H in 1.." +
               std::to_string(kMaxSide);
      }
      return {};
    case Flag::kRunSeconds: {
      double seconds = 0;
      // The finite check is needed besides the sign check, since NaN < 0 is false. Negative values
      // must be refused because a negative runSeconds means "run until quit".
      if (!ParseWhole(value, seconds) || !std::isfinite(seconds) || seconds < 0) {
        return name + ": " + Quote(value) + " is not a finite number of seconds >= 0";
      }
      o.runSeconds = seconds == 0 ? 0.0 : seconds;  // "-0" becomes plain 0
      return {};
    }
    case Flag::kLogLevel:
      if (value != "info" && value != "warning" && value != "error") {
        return name + ": " + Quote(value) + " is not one of info, warning, error";
      }
      o.logLevel = value;
      return {};
    // Listed by name with no default, so a compiler that warns about unhandled enum values can
    // point at a flag added without a case.
    case Flag::kHeadless:
    case Flag::kAutoplay:
    case Flag::kVirtualClock:
    case Flag::kHelp:
    case Flag::kVersion:
    case Flag::kCount:
      break;
  }
  return name + " takes no value";
}

void ApplySwitch(Flag flag, Options& o) {
  switch (flag) {
    case Flag::kHeadless:
      o.headless = true;
      break;
    case Flag::kAutoplay:
      o.autoplay = true;
      break;
    case Flag::kVirtualClock:
      o.virtualClock = true;
      break;
    case Flag::kHelp:
      o.help = true;
      break;
    case Flag::kVersion:
      o.version = true;
      break;
    default:
      break;
  }
}

ParseResult Fail(std::string message) {
  ParseResult r;
  r.ok = false;
  r.error = std::move(message);
  return r;
}

}  // namespace

// A null argv, or one with only the program name, is a success with every option at its default.
ParseResult ParseCommandLine(int argc, const char* const* argv) {
  ParseResult result;
  result.ok = true;
  if (argv == nullptr) return result;
  bool seen[static_cast<int>(Flag::kCount)] = {};

  for (int i = 1; i < argc && argv[i] != nullptr; ++i) {
    const std::string_view arg = argv[i];
    // The length test also refuses a bare "--". Something like "-x" is reported as an unknown
    // flag; "-", an empty string and plain words are reported as unexpected arguments.
    if (arg.size() < 3 || arg.substr(0, 2) != "--") {
      if (!arg.empty() && arg[0] == '-' && arg != "-") return Fail("unknown flag " + Quote(arg));
      return Fail("unexpected argument " + Quote(arg) + " (all arguments are --flags)");
    }
    const size_t eq = arg.find('=');
    // Without an '=' eq is npos, and substr then yields the whole argument. Only the first '='
    // splits, so "--input=a=b" has the value "a=b".
    const std::string_view name = arg.substr(0, eq);
    const FlagInfo* info = nullptr;
    for (const FlagInfo& f : kFlags) {
      if (f.name == name) info = &f;
    }
    if (info == nullptr) return Fail("unknown flag " + Quote(name));

    bool& wasSeen = seen[static_cast<int>(info->flag)];
    // Both spellings share one entry, so "--seed 1 --seed=2" is refused rather than letting the
    // last one win.
    if (wasSeen) return Fail(std::string(info->name) + " given twice");
    wasSeen = true;

    if (!info->takesValue) {
      if (eq != std::string_view::npos) {
        return Fail(std::string(info->name) + " takes no value, got " + Quote(arg.substr(eq + 1)));
      }
      ApplySwitch(info->flag, result.options);
      continue;
    }

    std::string_view value;
    if (eq != std::string_view::npos) {
      value = arg.substr(eq + 1);
    } else {
      if (i + 1 >= argc || argv[i + 1] == nullptr) {
        return Fail(std::string(info->name) + " needs a value (it was the last argument)");
      }
      // Advancing i consumes the value, so the loop does not read it again as an argument. A
      // single dash gets through here: "--run-seconds -5" is left for Apply to refuse.
      value = argv[++i];
      // "--input --record x" is a forgotten value, not a file called "--record".
      if (value.size() >= 2 && value.substr(0, 2) == "--") {
        return Fail(std::string(info->name) + " needs a value, got the flag " + Quote(value) +
                    " (use " + std::string(info->name) + "=VALUE for a value starting with --)");
      }
    }
    if (value.empty()) return Fail(std::string(info->name) + " needs a value, got ''");
    std::string error = Apply(*info, value, result.options);
    if (!error.empty()) return Fail(std::move(error));
  }
  return result;
}

std::string Usage(std::string_view program) {
  if (program.empty()) program = "posewall";
  const std::string head = "usage: " + std::string(program) + " ";
  // Lines the continuation rows up under the first flag: for "posewall" the head is 7 + 8 + 1 = 16
  // characters, so the indent is 16 spaces.
  const std::string indent(head.size(), ' ');
  std::string text;
  text += head + "[--headless] [--data-dir DIR] [--assets DIR] [--seed N] [--size WxH]\n";
  text += indent + "[--run-seconds T] [--input FILE] [--record FILE] [--autoplay] [--dump FILE]\n";
  text += indent +
          "[--virtual-clock] [--screenshot FILE] [--log-level info|warning|error] [--help] "
          "[--version]\n";
  text +=
      "\n"
      "  --headless            run without a window, on virtual time\n"
      "  --data-dir DIR        where prefs.json lives (default: the per-user data folder)\n"
      "  --assets DIR          where the game's assets are read from\n"
      "  --seed N              random seed (non-negative integer)\n"
      "  --size WxH            screen size in pixels (headless 1080x1920, windowed 540x960)\n"
      "  --run-seconds T       quit after T seconds (virtual time when headless)\n"
      "  --input FILE          play the timed pointer and key events in FILE\n"
      "  --record FILE         write the events this run injected to FILE\n"
      "  --autoplay            let the autoplayer play level after level\n"
      "  --virtual-clock       windowed too, every frame is one step of virtual time\n"
      "  --dump FILE           write the game's state as JSON to FILE at exit\n"
      "  --screenshot FILE     save a screenshot to FILE\n"
      "  --log-level LEVEL     lowest level echoed: info, warning or error\n"
      "  --help                print this text and exit\n"
      "  --version             print the version and exit\n"
      "Flags taking a value also accept --flag=VALUE.\n";
  return text;
}
