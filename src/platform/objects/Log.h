#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info = 0, Warning = 1, Error = 2 };

std::string_view LogLevelName(LogLevel level);
// Parses "info", "warning" or "error"; false for anything else.
bool ParseLogLevel(std::string_view text, LogLevel& out);

struct LogLine {
  LogLevel level;
  std::string text;
};

// The engine's log: every line is kept (tests and the dump read it) and lines at or above
// the echo level are written to stderr as "[warning] text".
class Log {
 public:
  void Write(LogLevel level, std::string text);
  void Info(std::string text) { Write(LogLevel::Info, std::move(text)); }
  void Warning(std::string text) { Write(LogLevel::Warning, std::move(text)); }
  void Error(std::string text) { Write(LogLevel::Error, std::move(text)); }

  const std::vector<LogLine>& lines() const { return lines_; }
  void Clear() { lines_.clear(); }
  // True when some line at `level` contains `fragment`.
  bool Contains(LogLevel level, std::string_view fragment) const;
  int Count(LogLevel level, std::string_view fragment) const;

  void set_echo_level(LogLevel level) { echo_level_ = level; }
  void set_echo(bool echo) { echo_ = echo; }
  // Only the newest lines are kept so a long soak cannot grow memory without bound.
  void set_capacity(size_t lines) { capacity_ = lines; }

 private:
  std::vector<LogLine> lines_;
  LogLevel echo_level_ = LogLevel::Info;
  bool echo_ = true;
  size_t capacity_ = 2000;
};

}  // namespace engine
