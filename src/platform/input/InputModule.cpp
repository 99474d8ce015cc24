/*
 * Registers the two systems that the Input and Haptics facades look up through the engine.
 */
#include "platform/input/InputModule.h"

#include <memory>

#include "platform/input/HapticsSystem.h"
#include "platform/input/InputSystem.h"
#include "platform/objects/Engine.h"

namespace engine {

void InstallInput(Engine& engine) {
  engine.AddSystem(std::make_unique<InputSystem>(engine));
  engine.AddSystem(std::make_unique<HapticsSystem>(engine));
}

}  // namespace engine
