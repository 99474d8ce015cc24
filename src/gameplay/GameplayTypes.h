#pragma once

namespace engine {
class TypeRegistry;
}

// Registers the component types of the gameplay library under their own names, so templates can
// name them.
void RegisterGameplayTypes(engine::TypeRegistry& types);
