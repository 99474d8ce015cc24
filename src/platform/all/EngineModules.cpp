#include "platform/all/EngineModules.h"

#include "platform/animation/AnimationModule.h"
#include "platform/assets/AssetsModule.h"
#include "platform/audio/AudioModule.h"
#include "platform/input/InputModule.h"
#include "platform/particles/ParticlesModule.h"
#include "platform/persistence/PersistenceModule.h"
#include "platform/physics/PhysicsModule.h"
#include "platform/render/RenderModule.h"
#include "platform/ui/UiModule.h"

namespace engine {

// The systems run in the order they are added, within each step of the frame.
void InstallEngineModules(Engine& engine) {
  InstallAssets(engine);
  InstallPersistence(engine);
  InstallUi(engine);
  InstallParticles(engine);
  InstallRender(engine);
  InstallInput(engine);
  InstallAudio(engine);
  InstallAnimation(engine);
  InstallPhysics(engine);
}

}  // namespace engine
