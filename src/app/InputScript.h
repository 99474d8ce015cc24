#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// One timed event of an --input / --record script. Screen pixels, origin bottom-left.
struct InputEvent {
  enum class Kind { Down, Move, Up, Tap, Drag, Back };
  double time = 0;  // seconds since launch
  Kind kind = Kind::Down;
  float x = 0, y = 0, x2 = 0, y2 = 0;  // x2, y2 only for Drag
  double duration = 0;                 // only for Drag
};

struct InputScriptResult {
  bool ok = false;
  std::vector<InputEvent> events;  // in file order; empty when !ok
  std::string error;               // "line N: ..." when !ok
};

// Limits that keep a hostile script bounded in time and memory.
inline constexpr size_t kMaxInputLineLength = 4096;
inline constexpr size_t kMaxInputEvents = 1'000'000;
inline constexpr double kMaxDragSeconds = 3600;
inline constexpr size_t kMaxExpandedInputEvents = 5'000'000;

// Lines: "T down X Y", "T move X Y", "T up X Y", "T tap X Y", "T drag X1 Y1 X2 Y2 SECONDS",
// "T back". '#' starts a comment anywhere; blank lines are ignored; fields are separated by
// spaces or tabs; "\r\n" line ends are accepted.
InputScriptResult ParseInputScript(std::string_view text);

// One line (no newline) that parses back to exactly `e`.
std::string FormatInputEvent(const InputEvent& e);
// Every event on its own line, each ending in '\n'.
std::string FormatInputScript(const std::vector<InputEvent>& events);

// Turns taps and drags into Down/Move/Up at `frameStep` seconds apart: a tap is a down at T and
// an up one step later; a drag is a down at (X1,Y1) at T, a move every step on the straight line,
// the last move exactly at (X2,Y2) at T+SECONDS, and an up there one step after. Down, Move, Up
// and Back pass through. The result is sorted by time; equal times keep script order.
// On a non-positive or non-finite step, an invalid event, or more than kMaxExpandedInputEvents
// results, returns an empty vector and sets *error (when given); *error is cleared on success.
std::vector<InputEvent> ExpandInputEvents(const std::vector<InputEvent>& events, double frameStep,
                                          std::string* error = nullptr);
