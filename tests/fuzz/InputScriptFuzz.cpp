#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "app/InputScript.h"

namespace {

bool Same(const InputEvent& a, const InputEvent& b) {
  return a.time == b.time && a.kind == b.kind && a.x == b.x && a.y == b.y && a.x2 == b.x2 &&
         a.y2 == b.y2 && a.duration == b.duration;
}

}  // namespace

// Any text as an --input script: it parses, formats back to a script that parses to the same
// events, and expands at the game's frame step; or it is refused with the line that is wrong.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  InputScriptResult parsed = ParseInputScript(text);
  if (!parsed.ok) {
    if (parsed.error.rfind("line ", 0) != 0 || !parsed.events.empty()) std::abort();
    return 0;
  }
  InputScriptResult again = ParseInputScript(FormatInputScript(parsed.events));
  if (!again.ok || again.events.size() != parsed.events.size() ||
      !std::equal(again.events.begin(), again.events.end(), parsed.events.begin(), Same)) {
    std::abort();
  }

  std::string error;
  std::vector<InputEvent> expanded = ExpandInputEvents(parsed.events, 1.0 / 60, &error);
  if (!error.empty()) {
    if (!expanded.empty()) std::abort();
    return 0;
  }
  if (!std::is_sorted(expanded.begin(), expanded.end(),
                      [](const InputEvent& a, const InputEvent& b) { return a.time < b.time; })) {
    std::abort();
  }
  for (const InputEvent& e : expanded) {
    if (e.kind == InputEvent::Kind::Tap || e.kind == InputEvent::Kind::Drag) std::abort();
  }
  return 0;
}
