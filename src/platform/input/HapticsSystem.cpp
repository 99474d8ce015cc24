/*
 * Counts vibration pulses and, in a windowed engine, sends them to a game controller. Vibrate
 * updates the totals before it tries the hardware, so they don't depend on a controller being
 * there. Rumble reuses the open controller and searches for another once that one is gone.
 */
#include "platform/input/HapticsSystem.h"

#include <SDL.h>

#include <string>

#include "platform/objects/Engine.h"
#include "platform/objects/EngineConfig.h"

namespace engine {

namespace {

constexpr Uint16 kRumbleStrength = 0xC000;

}  // namespace

HapticsSystem::HapticsSystem(Engine& engine) : engine_(engine) {}

HapticsSystem::~HapticsSystem() {
  // The controller has to be closed while its subsystem is still up. The quit pairs with our own
  // successful init, as SDL counts them.
  CloseController();
  if (sdlStarted_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void HapticsSystem::Vibrate(int milliseconds) {
  if (!enabled_ || milliseconds <= 0) return;
  ++pulses_;
  totalMilliseconds_ += milliseconds;
  if (!engine_.config().headless) Rumble(milliseconds);
}

void HapticsSystem::Rumble(int milliseconds) {
  // Closing a detached controller nulls controller_, so the search below runs and this same pulse
  // can reach a replacement.
  if (controller_ && !SDL_GameControllerGetAttached(controller_)) CloseController();
  if (!controller_ && !FindController()) return;
  // A controller without rumble motors refuses; the pulse still counts.
  SDL_GameControllerRumble(controller_, kRumbleStrength, kRumbleStrength,
                           static_cast<Uint32>(milliseconds));
}

bool HapticsSystem::FindController() {
  if (sdlFailed_) return false;
  if (!sdlStarted_) {
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
      // Remembered for good, so later pulses neither retry the start nor log again.
      sdlFailed_ = true;
      engine_.log().Info(std::string("haptics: no game controller support (") + SDL_GetError() +
                         "); pulses are counted only");
      return false;
    }
    sdlStarted_ = true;
  }
  // Probed again on later pulses, so a controller plugged in mid-game is picked up.
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    if (!SDL_IsGameController(i)) continue;
    controller_ = SDL_GameControllerOpen(i);
    if (controller_) return true;
  }
  return false;
}

void HapticsSystem::CloseController() {
  if (controller_) SDL_GameControllerClose(controller_);
  controller_ = nullptr;
}

}  // namespace engine
