#include <memory>

#include "platform/AnimationSystem.h"
#include "platform/AudioSystem.h"
#include "platform/Engine.h"
#include "platform/HapticsSystem.h"
#include "platform/InputSystem.h"
#include "platform/PhysicsWorld.h"

namespace engine {

// The systems every engine runs, in frame order within each step.
void AddEngineSystems(Engine& engine) {
  engine.AddSystem(std::make_unique<InputSystem>(engine));
  engine.AddSystem(std::make_unique<AudioSystem>(engine));
  engine.AddSystem(std::make_unique<HapticsSystem>(engine));
  engine.AddSystem(std::make_unique<AnimationSystem>(engine));
  engine.AddSystem(std::make_unique<PhysicsWorld>(engine));
}

}  // namespace engine
