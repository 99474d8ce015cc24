#pragma once

namespace engine {
class TypeRegistry;
}

// Registers the component types of the flow library under their own names, so templates can
// name them.
void RegisterFlowTypes(engine::TypeRegistry& types);
