#include "app/GameTypes.h"

#include "core/Chronos.h"
#include "platform/TypeRegistry.h"
#include "presentation/ResourceManager.h"
#include "services/AdsManager.h"

void RegisterGameTypes(engine::TypeRegistry& types) {
  types.Register<AdsManager>("AdsManager");
  types.Register<Chronos>("Chronos");
  types.Register<ResourceManager>("ResourceManager");
}
