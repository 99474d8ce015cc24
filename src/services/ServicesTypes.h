#pragma once

namespace engine {
class TypeRegistry;
}

// Registers the component types of the services library under their own names, so templates can
// name them.
void RegisterServicesTypes(engine::TypeRegistry& types);
