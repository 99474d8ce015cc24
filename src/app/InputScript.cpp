#include "app/InputScript.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <system_error>

#include "platform/objects/NumberText.h"
#include "platform/objects/Quote.h"

namespace {

using Kind = InputEvent::Kind;

struct KindInfo {
  std::string_view name;
  Kind kind;
  size_t fields;  // including the time and the name
  std::string_view form;
};

constexpr KindInfo kKinds[] = {
    {"down", Kind::Down, 4, "T down X Y"},
    {"move", Kind::Move, 4, "T move X Y"},
    {"up", Kind::Up, 4, "T up X Y"},
    {"tap", Kind::Tap, 4, "T tap X Y"},
    {"drag", Kind::Drag, 7, "T drag X1 Y1 X2 Y2 SECONDS"},
    {"back", Kind::Back, 2, "T back"},
};

const KindInfo* FindKind(Kind kind) {
  for (const KindInfo& k : kKinds) {
    if (k.kind == kind) return &k;
  }
  return nullptr;
}

constexpr size_t kMaxFields = 7;

// Arguments and script lines end up in messages printed to a terminal: kept short.
std::string Quote(std::string_view text) {
  return engine::Quote(text, 40);
}

template <typename T>
bool ParseFinite(std::string_view text, T& out) {
  if (text.empty()) return false;
  const char* end = text.data() + text.size();
  T value{};
  const auto [ptr, ec] = engine::FromChars(text.data(), end, value);
  if (ec != std::errc() || ptr != end || !std::isfinite(value)) return false;
  out = value;
  return true;
}

template <typename T>
void AppendNumber(std::string& out, T value) {
  std::array<char, 64> buffer;
  const auto [ptr, ec] = engine::ToChars(buffer.data(), buffer.data() + buffer.size(), value);
  if (ec == std::errc()) out.append(buffer.data(), ptr);
}

InputScriptResult Fail(size_t line, const std::string& message) {
  InputScriptResult r;
  r.ok = false;
  r.error = "line " + std::to_string(line) + ": " + message;
  return r;
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

// The next line from `pos` (which moves past it), without its line end.
std::string_view NextLine(std::string_view text, size_t& pos) {
  const size_t newline = text.find('\n', pos);
  const size_t end = newline == std::string_view::npos ? text.size() : newline;
  std::string_view line = text.substr(pos, end - pos);
  pos = end + 1;
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

struct Fields {
  std::array<std::string_view, kMaxFields> at;
  size_t count = 0;
};

// False when the line has too many fields.
bool SplitFields(std::string_view line, Fields& fields) {
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && IsBlank(line[i])) ++i;
    if (i == line.size()) break;
    const size_t start = i;
    while (i < line.size() && !IsBlank(line[i])) ++i;
    if (fields.count == kMaxFields) return false;
    fields.at[fields.count++] = line.substr(start, i - start);
  }
  return true;
}

// The coordinates and a drag's duration; the message of what is wrong, or empty.
std::string ParseArguments(const KindInfo& info, const Fields& fields, InputEvent& e) {
  static constexpr std::string_view kPointNames[] = {"X", "Y"};
  static constexpr std::string_view kDragNames[] = {"X1", "Y1", "X2", "Y2"};
  float* const coords[] = {&e.x, &e.y, &e.x2, &e.y2};
  const size_t coordCount = info.kind == Kind::Drag ? 4 : info.fields - 2;
  for (size_t c = 0; c < coordCount; ++c) {
    if (!ParseFinite(fields.at[2 + c], *coords[c])) {
      const std::string_view name = info.kind == Kind::Drag ? kDragNames[c] : kPointNames[c];
      return std::string(name) + " " + Quote(fields.at[2 + c]) + " is not a finite number";
    }
  }
  if (info.kind == Kind::Drag) {
    if (!ParseFinite(fields.at[6], e.duration) || e.duration < 0 || e.duration > kMaxDragSeconds) {
      return "SECONDS " + Quote(fields.at[6]) + " is not a number from 0 to " +
             std::to_string(static_cast<int>(kMaxDragSeconds));
    }
    e.duration = e.duration == 0 ? 0.0 : e.duration;
  }
  return {};
}

// One event from a line's fields; the message of what is wrong, or empty.
std::string ParseEvent(const Fields& fields, InputEvent& e) {
  if (!ParseFinite(fields.at[0], e.time) || e.time < 0) {
    return "time " + Quote(fields.at[0]) + " is not a finite number >= 0";
  }
  e.time = e.time == 0 ? 0.0 : e.time;  // no "-0" times
  if (fields.count < 2) return "missing the event after the time";
  const KindInfo* info = nullptr;
  for (const KindInfo& k : kKinds) {
    if (k.name == fields.at[1]) info = &k;
  }
  if (info == nullptr) {
    return "unknown event " + Quote(fields.at[1]) + " (expected down, move, up, tap, drag or back)";
  }
  if (fields.count != info->fields) {
    return "'" + std::string(info->name) + "' takes " + std::to_string(info->fields) + " fields (" +
           std::string(info->form) + "), got " + std::to_string(fields.count);
  }
  e.kind = info->kind;
  return ParseArguments(*info, fields, e);
}

}  // namespace

InputScriptResult ParseInputScript(std::string_view text) {
  InputScriptResult result;
  size_t lineNumber = 0;
  size_t pos = 0;
  while (pos < text.size()) {
    ++lineNumber;
    std::string_view line = NextLine(text, pos);
    if (line.size() > kMaxInputLineLength) {
      return Fail(lineNumber, "longer than " + std::to_string(kMaxInputLineLength) + " characters");
    }
    line = line.substr(0, line.find('#'));
    Fields fields;
    if (!SplitFields(line, fields)) return Fail(lineNumber, "too many fields");
    if (fields.count == 0) continue;
    if (result.events.size() >= kMaxInputEvents) {
      return Fail(lineNumber, "more than " + std::to_string(kMaxInputEvents) + " events");
    }
    InputEvent e;
    if (const std::string problem = ParseEvent(fields, e); !problem.empty()) {
      return Fail(lineNumber, problem);
    }
    result.events.push_back(e);
  }
  result.ok = true;
  return result;
}

std::string FormatInputEvent(const InputEvent& e) {
  std::string out;
  AppendNumber(out, e.time);
  const KindInfo* info = FindKind(e.kind);
  if (info == nullptr) return "# invalid event kind at " + out;
  out += ' ';
  out += info->name;
  if (info->kind == Kind::Back) return out;
  for (const float v : {e.x, e.y}) {
    out += ' ';
    AppendNumber(out, v);
  }
  if (info->kind == Kind::Drag) {
    for (const float v : {e.x2, e.y2}) {
      out += ' ';
      AppendNumber(out, v);
    }
    out += ' ';
    AppendNumber(out, e.duration);
  }
  return out;
}

std::string FormatInputScript(const std::vector<InputEvent>& events) {
  std::string out;
  for (const InputEvent& e : events) {
    out += FormatInputEvent(e);
    out += '\n';
  }
  return out;
}

namespace {

// Moves a drag makes, the last one landing on its end point. A hair of tolerance keeps a
// duration that is a whole number of steps, give or take rounding, from gaining a stray move.
double DragMoves(double duration, double frameStep) {
  const double ratio = duration / frameStep;
  return ratio <= 1 ? 1 : std::ceil(ratio - 1e-9);
}

bool ValidForExpand(const InputEvent& e) {
  if (!std::isfinite(e.time) || FindKind(e.kind) == nullptr) return false;
  if (e.kind == Kind::Back) return true;
  if (!std::isfinite(e.x) || !std::isfinite(e.y)) return false;
  if (e.kind != Kind::Drag) return true;
  return std::isfinite(e.x2) && std::isfinite(e.y2) && std::isfinite(e.duration) &&
         e.duration >= 0 && e.duration <= kMaxDragSeconds;
}

InputEvent Pointer(Kind kind, double time, float x, float y) {
  InputEvent e;
  e.kind = kind;
  e.time = time;
  e.x = x;
  e.y = y;
  return e;
}

std::vector<InputEvent> ExpandFail(std::string* error, std::string message) {
  if (error != nullptr) *error = std::move(message);
  return {};
}

// How many events `e` expands to.
double ExpandedCount(const InputEvent& e, double frameStep) {
  if (e.kind == Kind::Tap) return 2;
  if (e.kind == Kind::Drag) return DragMoves(e.duration, frameStep) + 2;
  return 1;
}

// The events a whole expansion gives, counted before anything is allocated; an empty message
// when they can be expanded, else what is wrong.
std::string CountExpanded(const std::vector<InputEvent>& events, double frameStep, double& total) {
  const auto cap = static_cast<double>(kMaxExpandedInputEvents);
  total = 0;
  for (size_t i = 0; i < events.size(); ++i) {
    if (!ValidForExpand(events[i])) {
      return "event " + std::to_string(i + 1) + " is not a valid event";
    }
    total += ExpandedCount(events[i], frameStep);
    if (total > cap) {
      return "expanding gives more than " + std::to_string(kMaxExpandedInputEvents) + " events";
    }
  }
  return {};
}

void ExpandDrag(const InputEvent& e, double frameStep, std::vector<InputEvent>& out) {
  out.push_back(Pointer(Kind::Down, e.time, e.x, e.y));
  const auto moves = static_cast<size_t>(DragMoves(e.duration, frameStep));
  const double dx = static_cast<double>(e.x2) - e.x;
  const double dy = static_cast<double>(e.y2) - e.y;
  for (size_t k = 1; k < moves; ++k) {
    const double offset = static_cast<double>(k) * frameStep;
    const double f = offset / e.duration;
    out.push_back(Pointer(Kind::Move, e.time + offset, static_cast<float>(e.x + dx * f),
                          static_cast<float>(e.y + dy * f)));
  }
  out.push_back(Pointer(Kind::Move, e.time + e.duration, e.x2, e.y2));
  out.push_back(Pointer(Kind::Up, e.time + e.duration + frameStep, e.x2, e.y2));
}

void ExpandOne(const InputEvent& e, double frameStep, std::vector<InputEvent>& out) {
  switch (e.kind) {
    case Kind::Tap:
      out.push_back(Pointer(Kind::Down, e.time, e.x, e.y));
      out.push_back(Pointer(Kind::Up, e.time + frameStep, e.x, e.y));
      break;
    case Kind::Drag:
      ExpandDrag(e, frameStep, out);
      break;
    case Kind::Back: {
      InputEvent back;
      back.kind = Kind::Back;
      back.time = e.time;
      out.push_back(back);
      break;
    }
    case Kind::Down:
    case Kind::Move:
    case Kind::Up:
      out.push_back(Pointer(e.kind, e.time, e.x, e.y));
      break;
  }
}

}  // namespace

std::vector<InputEvent> ExpandInputEvents(const std::vector<InputEvent>& events, double frameStep,
                                          std::string* error) {
  if (!std::isfinite(frameStep) || frameStep <= 0) {
    return ExpandFail(error, "frame step must be a finite number > 0");
  }
  double total = 0;
  if (std::string wrong = CountExpanded(events, frameStep, total); !wrong.empty()) {
    return ExpandFail(error, std::move(wrong));
  }
  std::vector<InputEvent> out;
  out.reserve(static_cast<size_t>(total));
  for (const InputEvent& e : events) ExpandOne(e, frameStep, out);
  std::stable_sort(out.begin(), out.end(),
                   [](const InputEvent& a, const InputEvent& b) { return a.time < b.time; });
  if (error != nullptr) error->clear();
  return out;
}
