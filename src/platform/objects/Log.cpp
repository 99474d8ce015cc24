#include "platform/objects/Log.h"

#include <cstdio>

namespace engine {

std::string_view LogLevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info:
      return "info";
    case LogLevel::Warning:
      return "warning";
    case LogLevel::Error:
      return "error";
  }
  return "info";
}

bool ParseLogLevel(std::string_view text, LogLevel& out) {
  for (LogLevel level : {LogLevel::Info, LogLevel::Warning, LogLevel::Error}) {
    if (text == LogLevelName(level)) {
      out = level;
      return true;
    }
  }
  return false;
}

void Log::Write(LogLevel level, std::string text) {
  if (echo_ && level >= echo_level_) {
    std::string_view name = LogLevelName(level);
    std::fprintf(stderr, "[%.*s] %s\n", static_cast<int>(name.size()), name.data(), text.c_str());
  }
  if (lines_.size() >= capacity_ && !lines_.empty()) {
    lines_.erase(lines_.begin(), lines_.begin() + static_cast<std::ptrdiff_t>(lines_.size() / 2));
  }
  lines_.push_back({level, std::move(text)});
}

bool Log::Contains(LogLevel level, std::string_view fragment) const {
  return Count(level, fragment) > 0;
}

int Log::Count(LogLevel level, std::string_view fragment) const {
  int n = 0;
  for (const LogLine& line : lines_) {
    if (line.level == level && line.text.find(fragment) != std::string::npos) ++n;
  }
  return n;
}

}  // namespace engine
