/*
 * Registers four presentation classes, the audio and particle managers among them, with the type
 * registry it is given, one call for each class.
 */
#include "presentation/PresentationTypes.h"

#include "platform/assets/FieldCodec.h"
#include "platform/objects/TypeRegistry.h"
#include "presentation/AudioManager.h"
#include "presentation/ParticleManager.h"
#include "presentation/ResourceManager.h"
#include "presentation/ScreenOptimizer.h"

void RegisterPresentationTypes(engine::TypeRegistry& types) {
  types.Register<AudioManager>();
  types.Register<ParticleManager>();
  types.Register<ResourceManager>();
  types.Register<ScreenOptimizer>();
}
