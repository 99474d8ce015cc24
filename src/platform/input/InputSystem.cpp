/*
 * Turns queued pointer and back-key events into per-frame state and callbacks. Inject and
 * InjectBack only append; ProcessInput takes the whole queue and passes pointer events to Down,
 * Move or Up, which track one Pointer per finger. A press goes to the UI graphic under it or, when
 * there is none and the pointer is primary, to the scene object picked by a ray. Later drags and
 * the release go to the object that was pressed, wherever the finger is by then. Targets are held
 * as Ref because callbacks may destroy them.
 */
#include "platform/input/InputSystem.h"

#include <algorithm>

#include "platform/animation/UiAnimationProperties.h"
#include "platform/objects/Engine.h"
#include "platform/objects/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/ui/PointerHandler.h"

namespace engine {
namespace {

// The nearest object, from `from` upwards, with an enabled pointer handler.
GameObject* HandlerObject(GameObject* from) {
  for (GameObject* o = from; o; o = o->parent()) {
    for (const auto& c : o->components()) {
      auto* h = dynamic_cast<PointerHandler*>(c.get());
      if (h && h->isActiveAndEnabled()) return o;
    }
  }
  return nullptr;
}

// Calls `call` on every enabled handler of the object; stops if a handler destroys or hides it.
template <class Call>
void SendToHandlers(const Ref<GameObject>& target, Call call) {
  GameObject* o = target.get();
  if (!o) return;
  // Indexed, with the size read again each round, so a handler may add components to the object
  // during the loop.
  for (size_t i = 0; i < o->components().size(); ++i) {
    auto* h = dynamic_cast<PointerHandler*>(o->components()[i].get());
    if (h && h->isActiveAndEnabled()) call(*h);
    // `o` may dangle after the call, so the Ref is asked before `o` is touched again.
    if (!target) return;
  }
}

// Same walk as SendToHandlers, but over every enabled component, for the OnMouse callbacks.
template <class Call>
void SendToComponents(const Ref<GameObject>& target, Call call) {
  GameObject* o = target.get();
  if (!o) return;
  for (size_t i = 0; i < o->components().size(); ++i) {
    Component* c = o->components()[i].get();
    if (c->isActiveAndEnabled()) call(*c);
    if (!target) return;
  }
}

// Triggers count: pressable things are often triggers.
GameObject* PhysicsPick(const Ray& ray, float maxDistance) {
  RaycastHit hit;
  if (!Physics::Raycast(ray.origin, ray.direction, hit, maxDistance, true) || !hit.collider) {
    return nullptr;
  }
  return &hit.collider->gameObject();
}

GameObject* UiTarget(glm::vec2 at, bool& taken) {
  Graphic* hit = GraphicRaycaster::Raycast(at);
  taken = hit != nullptr;
  return hit ? &hit->gameObject() : nullptr;
}

}  // namespace

InputSystem::InputSystem(Engine& engine) : engine_(engine), scenePicker_(PhysicsPick) {
  queue_.reserve(64);
  handling_.reserve(64);
  pointers_.reserve(10);
  // Animation tracks may name UI properties in any template; they need the table first.
  RegisterUiAnimationProperties();
}

void InputSystem::Inject(const PointerEvent& event) {
  queue_.push_back({false, event});
}

void InputSystem::InjectBack() {
  queue_.push_back({true, {}});
}

InputSystem::Pointer* InputSystem::Find(int finger) {
  for (Pointer& p : pointers_) {
    if (p.finger == finger) return &p;
  }
  return nullptr;
}

void InputSystem::ProcessInput() {
  // Cleared here and set by the events below, so each flag lasts one call. A press and release in
  // the same batch leave both mouse flags true.
  mouseDown_ = false;
  mouseUp_ = false;
  backDown_ = false;
  scenePressedThisFrame_ = false;
  for (Canvas* canvas : Canvas::all()) canvas->Refresh();

  // Events a handler injects now wait for the next frame.
  handling_.swap(queue_);
  for (const QueuedEvent& e : handling_) {
    if (e.back) {
      backDown_ = true;
    } else {
      Handle(e.pointer);
    }
  }
  handling_.clear();

  // Drag is sent on each frame of the hold, moved or not, except the frame of the press, which
  // already got OnMouseDown.
  if (primaryHeld_ && !scenePressedThisFrame_) {
    if (Pointer* p = Find(primaryFinger_)) {
      SendToComponents(p->scenePress, [](Component& c) { c.OnMouseDrag(); });
    }
  }
}

void InputSystem::Handle(const PointerEvent& event) {
  glm::vec2 at(event.x, event.y);
  // An ignored finger stays ignored until its own Up. With multi-touch off, finger 2 pressed
  // during finger 1's hold stays dead after finger 1 lifts; without this list its moves would then
  // pass for a hovering mouse.
  auto ignored = std::find(ignored_.begin(), ignored_.end(), event.finger);
  if (ignored != ignored_.end()) {
    if (event.kind == PointerEvent::Kind::Up) ignored_.erase(ignored);
    return;
  }
  Pointer* pointer = Find(event.finger);
  switch (event.kind) {
    case PointerEvent::Kind::Down:
      // A second down of a held finger is a script slip; it moves the finger.
      if (pointer) {
        Move(*pointer, at);
      } else if (!pointers_.empty() && !engine_.multiTouchEnabled()) {
        ignored_.push_back(event.finger);
      } else {
        Down(event.finger, at);
      }
      break;
    case PointerEvent::Kind::Move:
      if (pointer) {
        Move(*pointer, at);
      } else if (!primaryHeld_) {
        mousePosition_ = at;  // a hovering mouse
      }
      break;
    case PointerEvent::Kind::Up:
      if (pointer) Up(static_cast<size_t>(pointer - pointers_.data()), at);
      break;
  }
}

void InputSystem::Down(int finger, glm::vec2 at) {
  // A finger becomes primary only on its own press. If the primary lifts while a second finger is
  // held, the second isn't promoted; the next finger down is.
  bool primary = !primaryHeld_;
  pointers_.push_back({finger, at, at, {}, {}});
  if (primary) {
    primaryHeld_ = true;
    primaryFinger_ = finger;
    mouseDown_ = true;
    mousePosition_ = at;
  }

  bool taken = false;
  GameObject* target = UiTarget(at, taken);
  // Any graphic hit keeps the press from the scene, even when neither it nor a parent has a
  // handler; uiPress then stays empty and no drag or click follows.
  if (taken) {
    Ref<GameObject> handler(HandlerObject(target));
    Ref<GameObject> hit(target);
    if (Pointer* p = Find(finger)) p->uiPress = handler;
    PointerEventData data{finger, at, {}, at, handler, hit};
    SendToHandlers(handler, [&](PointerHandler& h) { h.OnPointerDown(data); });
    return;
  }
  if (!primary) return;
  Ref<GameObject> picked(PickScene(at));
  if (!picked) return;
  if (Pointer* p = Find(finger)) p->scenePress = picked;
  scenePressedThisFrame_ = true;
  SendToComponents(picked, [](Component& c) { c.OnMouseDown(); });
}

void InputSystem::Move(Pointer& pointer, glm::vec2 at) {
  // Measured from the last event, not from the press: pressed at x 10 and moved to 14, then 20,
  // the deltas are 4 and 6 while pressPosition stays 10.
  glm::vec2 delta = at - pointer.position;
  pointer.position = at;
  if (primaryHeld_ && pointer.finger == primaryFinger_) mousePosition_ = at;
  if (!pointer.uiPress) return;
  PointerEventData data{pointer.finger, at, delta, pointer.pressPosition, pointer.uiPress, {}};
  SendToHandlers(pointer.uiPress, [&](PointerHandler& h) { h.OnDrag(data); });
}

void InputSystem::Up(size_t index, glm::vec2 at) {
  // Handlers may press or lift other pointers; work on a copy.
  Pointer pointer = pointers_[index];
  // Removed before any callback runs, so the finger already counts as lifted inside OnPointerUp,
  // OnPointerClick and OnMouseUp.
  pointers_.erase(pointers_.begin() + static_cast<std::ptrdiff_t>(index));
  glm::vec2 delta = at - pointer.position;
  bool primary = primaryHeld_ && pointer.finger == primaryFinger_;
  if (primary) {
    primaryHeld_ = false;
    mouseUp_ = true;
    mousePosition_ = at;
  }
  if (pointer.uiPress) {
    bool taken = false;
    Ref<GameObject> hit(UiTarget(at, taken));
    PointerEventData data{pointer.finger, at, delta, pointer.pressPosition, pointer.uiPress, hit};
    SendToHandlers(pointer.uiPress, [&](PointerHandler& h) { h.OnPointerUp(data); });
    // A click needs the pressed object to survive OnPointerUp and the release to resolve to that
    // same handler object. Releasing on a child graphic without a handler of its own still clicks
    // its parent.
    if (pointer.uiPress && HandlerObject(hit.get()) == pointer.uiPress.get()) {
      SendToHandlers(pointer.uiPress, [&](PointerHandler& h) { h.OnPointerClick(data); });
    }
  }
  // Goes to the object pressed, even if the pointer has since left it.
  if (primary) SendToComponents(pointer.scenePress, [](Component& c) { c.OnMouseUp(); });
}

GameObject* InputSystem::PickScene(glm::vec2 at) {
  Camera* camera = Camera::main();
  if (!camera || !scenePicker_) return nullptr;
  // The far clip plane bounds the ray, so objects beyond the camera's view depth aren't picked.
  return scenePicker_(camera->ScreenPointToRay(at), camera->farClipPlane);
}

}  // namespace engine
