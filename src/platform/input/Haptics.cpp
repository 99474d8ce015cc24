/*
 * Forwards vibration calls to the current engine's HapticsSystem, looked up afresh on each call.
 * An engine without one is accepted: Vibrate and set_enabled then do nothing, enabled reads false
 * and both counters read zero.
 */
#include "platform/input/Haptics.h"

#include "platform/input/HapticsSystem.h"
#include "platform/objects/Engine.h"

namespace engine {

namespace {

HapticsSystem* System() {
  return Engine::current().FindSystem<HapticsSystem>();
}

}  // namespace

void Haptics::Vibrate(int milliseconds) {
  if (HapticsSystem* s = System()) s->Vibrate(milliseconds);
}

bool Haptics::enabled() {
  HapticsSystem* s = System();
  return s && s->enabled();
}

void Haptics::set_enabled(bool enabled) {
  if (HapticsSystem* s = System()) s->set_enabled(enabled);
}

int Haptics::pulses() {
  HapticsSystem* s = System();
  return s ? s->pulses() : 0;
}

int64_t Haptics::totalMilliseconds() {
  HapticsSystem* s = System();
  return s ? s->totalMilliseconds() : 0;
}

}  // namespace engine
