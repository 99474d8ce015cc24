#include "ScreenTestKit.h"

#include "core/CoreTypes.h"
#include "flow/FlowTypes.h"
#include "gameplay/GameplayTypes.h"
#include "presentation/PresentationTypes.h"
#include "services/ServicesTypes.h"

namespace screens_test {

void RegisterScreenTypes(engine::TypeRegistry& types) {
  RegisterCoreTypes(types);
  RegisterServicesTypes(types);
  RegisterPresentationTypes(types);
  // The in-game screen carries the handles, which are gameplay.
  RegisterGameplayTypes(types);
  RegisterFlowTypes(types);
}

}  // namespace screens_test
