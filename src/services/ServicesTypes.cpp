/*
 * Adds AdsManager, the one type registered here, to the given registry.
 */
#include "services/ServicesTypes.h"

#include "platform/assets/FieldCodec.h"
#include "platform/objects/TypeRegistry.h"
#include "services/AdsManager.h"

void RegisterServicesTypes(engine::TypeRegistry& types) {
  types.Register<AdsManager>();
}
