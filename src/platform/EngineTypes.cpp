#include "platform/Transform.h"
#include "platform/TypeRegistry.h"

namespace engine {

// Every engine component a template may name.
void RegisterEngineTypes(TypeRegistry& types) {
  types.Register<Transform>("Transform");
}

}  // namespace engine
