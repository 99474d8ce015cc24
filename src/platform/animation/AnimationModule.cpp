/*
 * Registers the animation component types with the engine's type registry and gives the engine
 * ownership of a new AnimationSystem.
 */
#include "platform/animation/AnimationModule.h"

#include <memory>

#include "platform/animation/AnimationSystem.h"
#include "platform/animation/Animator.h"
#include "platform/animation/FabrikSolver.h"
#include "platform/objects/Engine.h"

namespace engine {

void InstallAnimation(Engine& engine) {
  engine.types().Register<Animator>();
  engine.types().Register<FabrikSolver>();
  engine.AddSystem(std::make_unique<AnimationSystem>(engine));
}

}  // namespace engine
