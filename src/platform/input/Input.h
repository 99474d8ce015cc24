#pragma once

#include <glm/glm.hpp>

namespace engine {

// Pointer and key state of the current engine, as of this frame's input step. Button 0 is the
// primary pointer (the mouse, or the first finger down).
class Input {
 public:
  // Pixels from the bottom-left; where the primary pointer last was.
  static glm::vec2 mousePosition();
  static bool GetMouseButton(int button);
  // Pressed (released) during the events handled this frame.
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  // Fingers held down that count (one at most with multi-touch off).
  static int touchCount();
  // The back key went down since the last frame; true for exactly one frame.
  static bool backKeyDown();
  // Off: only the first finger down counts until it lifts.
  static bool multiTouchEnabled();
  static void set_multiTouchEnabled(bool on);
};

}  // namespace engine
