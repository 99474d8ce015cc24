/*
 * Routes each SDL event by type to a handler that converts its point to render pixels, filters it
 * and passes it through Inject to the input system and then the listener. The held state,
 * mouseHeld_ and fingers_, pairs events: a press is recorded only if it starts on the frame, and a
 * release without a recorded press is dropped. Moves and releases of a held pointer are clamped to
 * the frame instead of dropped, so a drag that leaves it still ends.
 */
#include "platform/input/SdlInputBridge.h"

#include <SDL.h>

#include <algorithm>

#include "platform/input/InputSystem.h"

namespace engine {
namespace {

// The upper bound sits just under the size, so the result stays strictly inside the frame: at a
// render width of 1080, x = 1200 becomes 1079.999.
glm::vec2 Clamp(glm::vec2 p, const Letterbox& box) {
  return glm::clamp(p, glm::vec2(0.f), glm::vec2(box.render) - glm::vec2(1e-3f));
}

}  // namespace

void SdlInputBridge::Inject(InputSystem& input, PointerEvent::Kind kind, int finger, glm::vec2 at) {
  const PointerEvent event{kind, finger, at.x, at.y};
  input.Inject(event);
  // The event is a local, so the pointer is good only during the call.
  if (listener_) listener_(&event);
}

// The result points into fingers_, so adding or erasing a finger invalidates it.
SdlInputBridge::Finger* SdlInputBridge::Held(int64_t id) {
  for (Finger& f : fingers_) {
    if (f.id == id) return &f;
  }
  return nullptr;
}

// The lowest slot no held finger has.
int SdlInputBridge::Press(int64_t id, glm::vec2 at) {
  // Slot 0 belongs to the mouse. With slots 1 and 3 held, the search stops at 2.
  int slot = 1;
  while (std::any_of(fingers_.begin(), fingers_.end(),
                     [slot](const Finger& f) { return f.slot == slot; })) {
    ++slot;
  }
  fingers_.push_back({id, slot, at});
  return slot;
}

bool SdlInputBridge::Handle(const SDL_Event& event, const Geometry& g, InputSystem& input) {
  switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      OnMouseButton(event, g, input);
      return true;
    case SDL_MOUSEMOTION:
      OnMouseMotion(event, g, input);
      return true;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
      OnFinger(event, g, input);
      return true;
    case SDL_KEYDOWN:
      return OnKeyDown(event, input);
    case SDL_WINDOWEVENT:
      if (event.window.event != SDL_WINDOWEVENT_FOCUS_LOST) return false;
      LiftAll(input);
      return true;
    default:
      return false;
  }
}

void SdlInputBridge::OnMouseButton(const SDL_Event& event, const Geometry& g, InputSystem& input) {
  // SDL can also report a touch as a mouse event under this id; taking both would press finger 0
  // as well as the touch's own slot.
  if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) return;
  const glm::vec2 at =
      g.box.ToRender({static_cast<float>(event.button.x), static_cast<float>(event.button.y)},
                     g.window, g.drawable);
  if (event.type == SDL_MOUSEBUTTONDOWN) {
    if (mouseHeld_ || !g.box.OnFrame(at)) return;
    mouseHeld_ = true;
    mouseAt_ = at;
    Inject(input, PointerEvent::Kind::Down, 0, at);
  } else if (mouseHeld_) {
    mouseHeld_ = false;
    Inject(input, PointerEvent::Kind::Up, 0, Clamp(at, g.box));
  }
}

void SdlInputBridge::OnMouseMotion(const SDL_Event& event, const Geometry& g, InputSystem& input) {
  if (event.motion.which == SDL_TOUCH_MOUSEID) return;
  const glm::vec2 at =
      g.box.ToRender({static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)},
                     g.window, g.drawable);
  // Without a press, only moves on the frame are sent; while held, all are.
  if (mouseHeld_ || g.box.OnFrame(at)) {
    const glm::vec2 to = Clamp(at, g.box);
    if (mouseHeld_) mouseAt_ = to;
    Inject(input, PointerEvent::Kind::Move, 0, to);
  }
}

void SdlInputBridge::OnFinger(const SDL_Event& event, const Geometry& g, InputSystem& input) {
  using Kind = PointerEvent::Kind;
  // The reverse case: a touch SDL made from the mouse.
  if (event.tfinger.touchId == SDL_MOUSE_TOUCHID) return;
  // SDL gives finger positions as fractions of the window, so 0.5 in a window 800 wide is 400.
  const glm::vec2 at =
      g.box.ToRender(glm::vec2(event.tfinger.x, event.tfinger.y) * g.window, g.window, g.drawable);
  const int64_t id = static_cast<int64_t>(event.tfinger.fingerId);
  Finger* held = Held(id);
  if (event.type == SDL_FINGERDOWN) {
    if (held || !g.box.OnFrame(at)) return;
    Inject(input, Kind::Down, Press(id, at), at);
    return;
  }
  if (!held) return;
  const glm::vec2 to = Clamp(at, g.box);
  if (event.type == SDL_FINGERMOTION) {
    held->at = to;
    Inject(input, Kind::Move, held->slot, to);
  } else {
    // The slot is read before the erase, which invalidates held and frees the slot for the next
    // press.
    Inject(input, Kind::Up, held->slot, to);
    fingers_.erase(std::remove_if(fingers_.begin(), fingers_.end(),
                                  [id](const Finger& f) { return f.id == id; }),
                   fingers_.end());
  }
}

void SdlInputBridge::LiftAll(InputSystem& input) {
  if (mouseHeld_) {
    mouseHeld_ = false;
    Inject(input, PointerEvent::Kind::Up, 0, mouseAt_);
  }
  // The list is emptied first, so a late SDL release of one of these fingers finds nothing held
  // and sends no second Up.
  const std::vector<Finger> held = std::move(fingers_);
  fingers_.clear();
  for (const Finger& f : held) Inject(input, PointerEvent::Kind::Up, f.slot, f.at);
}

bool SdlInputBridge::OnKeyDown(const SDL_Event& event, InputSystem& input) {
  // Key repeats are skipped, so holding the key counts as one back press.
  if (event.key.repeat || (event.key.keysym.scancode != SDL_SCANCODE_ESCAPE &&
                           event.key.keysym.scancode != SDL_SCANCODE_AC_BACK)) {
    return false;
  }
  input.InjectBack();
  if (listener_) listener_(nullptr);
  return true;
}

}  // namespace engine
