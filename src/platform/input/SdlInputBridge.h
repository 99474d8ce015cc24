#pragma once

#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <vector>

#include "platform/input/PointerEvent.h"
#include "platform/render/Letterbox.h"

union SDL_Event;

namespace engine {

class InputSystem;

// Turns the window's mouse, touch and key events into the engine's input, the same path
// scripted events take. The left mouse button is finger 0; touches are fingers 1, 2, ... in
// the order they land (the input system keeps only the first while multi-touch is off).
// Escape and the device back key are the back key. Points go from the window to render
// pixels through the letterbox; a press on a bar beside the frame is not a press. When the
// window loses focus, the button and fingers held are lifted where they last were: their
// releases go to whatever took the focus.
class SdlInputBridge {
 public:
  struct Geometry {
    glm::vec2 window{1.f};    // window units
    glm::vec2 drawable{1.f};  // pixels
    Letterbox box;
  };
  // Told of every event this bridge injects (pointer, or back when `pointer` is null).
  using Listener = std::function<void(const PointerEvent* pointer)>;

  void set_listener(Listener listener) { listener_ = std::move(listener); }
  // False for an event that is not input.
  bool Handle(const SDL_Event& event, const Geometry& geometry, InputSystem& input);
  bool mouseHeld() const { return mouseHeld_; }
  int touches() const { return static_cast<int>(fingers_.size()); }

 private:
  struct Finger {
    int64_t id;
    int slot;
    glm::vec2 at;
  };
  void Inject(InputSystem& input, PointerEvent::Kind kind, int finger, glm::vec2 at);
  Finger* Held(int64_t id);
  // A finger down: held in the lowest free slot, which it returns.
  int Press(int64_t id, glm::vec2 at);
  void OnMouseButton(const SDL_Event& event, const Geometry& g, InputSystem& input);
  void OnMouseMotion(const SDL_Event& event, const Geometry& g, InputSystem& input);
  void OnFinger(const SDL_Event& event, const Geometry& g, InputSystem& input);
  void LiftAll(InputSystem& input);
  // False for a key that is not the back key.
  bool OnKeyDown(const SDL_Event& event, InputSystem& input);

  bool mouseHeld_ = false;
  glm::vec2 mouseAt_{0.f};
  std::vector<Finger> fingers_;
  Listener listener_;
};

}  // namespace engine
