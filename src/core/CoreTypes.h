#pragma once

namespace engine {
class TypeRegistry;
}

// Registers the component types of the core library under their own names, so templates can
// name them.
void RegisterCoreTypes(engine::TypeRegistry& types);
