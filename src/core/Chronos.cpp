/*
 * Runs delayed actions as coroutines on one shared component. Both static waits call CheckInit
 * first, so the instance exists before a coroutine is started on it. The instance and the
 * first-action flag live in the current engine's state, so an engine must be current for each
 * call.
 */
#include "core/Chronos.h"

#include "core/Vexo.h"
#include "platform/assets/Objects.h"
#include "platform/objects/Engine.h"

namespace {
ChronosState& State() {
  return engine::Engine::current().Get<ChronosState>();
}
}  // namespace

Chronos* Chronos::instance() {
  return State().instance.get();
}
void Chronos::set_instance(Chronos* value) {
  State().instance = value;
}
bool Chronos::chronosInit() {
  return State().chronosInit;
}

void Chronos::CheckInit() {
  if (instance()) return;
  Vexo::Log("Chronos usage detected!!");
  Vexo::Log("Chronos Init...");
  engine::GameObject& holder = engine::CreateGameObject("[UTILITY]Chronos");
  holder.set_hidden(true);
  set_instance(holder.AddComponent<Chronos>());
}

void Chronos::Awake() {
  Chronos* registered = instance();
  // A second Chronos takes its whole game object with it, not just the component.
  if (registered && registered != this) {
    engine::Destroy(&gameObject());
    return;
  }
  set_instance(this);
}

void Chronos::IsInitDone() {
  ChronosState& s = State();
  if (s.chronosInit) return;
  Vexo::Log("Chronos Init Done!");
  s.chronosInit = true;
}

void Chronos::WaitOnSecond(Action act, float delay) {
  CheckInit();
  instance()->StartCoroutine(instance()->_WaitOnSecond(std::move(act), delay));
}

void Chronos::WaitOnRealtimeSecond(Action act, float delay) {
  CheckInit();
  instance()->StartCoroutine(instance()->_WaitOnRealtimeSecond(std::move(act), delay));
}

// The action is taken by value, so the coroutine keeps it and its captures alive after
// WaitOnSecond has returned.
engine::Routine Chronos::_WaitOnSecond(Action act, float delay) {
  co_await engine::WaitForSeconds{delay};
  // Set before the action runs, so the action already sees chronosInit() as true.
  IsInitDone();
  act();
}

engine::Routine Chronos::_WaitOnRealtimeSecond(Action act, float delay) {
  co_await engine::WaitForSecondsRealtime{delay};
  IsInitDone();
  act();
}
