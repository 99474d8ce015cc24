#include <memory>

#include "platform/animation/AnimationSystem.h"
#include "platform/audio/AudioSystem.h"
#include "platform/input/HapticsSystem.h"
#include "platform/input/InputSystem.h"
#include "platform/objects/Engine.h"
#include "platform/physics/PhysicsWorld.h"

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
