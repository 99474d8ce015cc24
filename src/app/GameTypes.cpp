#include "app/GameTypes.h"

#include "core/CoreTypes.h"
#include "flow/FlowTypes.h"
#include "gameplay/GameplayTypes.h"
#include "presentation/PresentationTypes.h"
#include "services/ServicesTypes.h"

void RegisterGameTypes(engine::TypeRegistry& types) {
  RegisterCoreTypes(types);
  RegisterServicesTypes(types);
  RegisterPresentationTypes(types);
  RegisterGameplayTypes(types);
  RegisterFlowTypes(types);
}
