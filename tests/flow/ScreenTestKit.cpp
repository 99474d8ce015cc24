#include "ScreenTestKit.h"

#include "core/CoreTypes.h"
#include "flow/FlowTypes.h"
#include "presentation/PresentationTypes.h"
#include "services/ServicesTypes.h"

namespace screens_test {

void RegisterScreenTypes(engine::TypeRegistry& types) {
  RegisterCoreTypes(types);
  RegisterServicesTypes(types);
  RegisterPresentationTypes(types);
  RegisterFlowTypes(types);
}

}  // namespace screens_test
