/*
 * Enters the three core components in the registry, which has to happen before a template names
 * one.
 */
#include "core/CoreTypes.h"

#include "core/Chronos.h"
#include "core/GameManager.h"
#include "core/LevelController.h"
#include "platform/assets/FieldCodec.h"
#include "platform/objects/TypeRegistry.h"

void RegisterCoreTypes(engine::TypeRegistry& types) {
  types.Register<Chronos>();
  types.Register<GameManager>();
  types.Register<LevelController>();
}
