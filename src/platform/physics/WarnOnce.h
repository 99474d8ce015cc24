#pragma once

#include <string>

namespace engine {

class Log;

// A warning about one thing that is said when it first holds and not again while it stays the
// same, so a bad value is reported once rather than every step.
class WarnOnce {
 public:
  // Writes `text` unless it is what was said last; true when it was written.
  bool Say(Log& log, const std::string& text);
  // The thing is fine again: the next warning is said even if it repeats the last one.
  void Clear() { said_.clear(); }
  bool said() const { return !said_.empty(); }

 private:
  std::string said_;
};

}  // namespace engine
