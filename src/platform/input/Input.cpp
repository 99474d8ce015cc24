/*
 * Answers input queries from the current engine's InputSystem, fetched on each call, and keeps no
 * state itself. Without that system, positions and counts are zero and key and button queries
 * false. The multi-touch setting is different: it lives on the engine.
 */
#include "platform/input/Input.h"

#include "platform/input/InputSystem.h"
#include "platform/objects/Engine.h"

namespace engine {
namespace {

const InputSystem* System() {
  return Engine::current().FindSystem<InputSystem>();
}

}  // namespace

glm::vec2 Input::mousePosition() {
  const InputSystem* s = System();
  return s ? s->mousePosition() : glm::vec2(0.f);
}

bool Input::GetMouseButton(int button) {
  const InputSystem* s = System();
  // Only the primary pointer is tracked as a button, so other button numbers read as not held.
  return button == 0 && s && s->mouseHeld();
}

bool Input::GetMouseButtonDown(int button) {
  const InputSystem* s = System();
  return button == 0 && s && s->mouseWentDown();
}

bool Input::GetMouseButtonUp(int button) {
  const InputSystem* s = System();
  return button == 0 && s && s->mouseWentUp();
}

int Input::touchCount() {
  const InputSystem* s = System();
  return s ? s->touchCount() : 0;
}

bool Input::backKeyDown() {
  const InputSystem* s = System();
  return s && s->backKeyDown();
}

bool Input::multiTouchEnabled() {
  return Engine::current().multiTouchEnabled();
}

void Input::set_multiTouchEnabled(bool on) {
  Engine::current().set_multiTouchEnabled(on);
}

}  // namespace engine
