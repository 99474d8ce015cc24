#pragma once

namespace engine {

// One raw pointer event: a finger (or the mouse, finger 0) going down, moving or going up at
// a screen point in pixels from the bottom-left.
struct PointerEvent {
  enum class Kind { Down, Move, Up };
  Kind kind = Kind::Down;
  int finger = 0;
  float x = 0;
  float y = 0;
};

}  // namespace engine
