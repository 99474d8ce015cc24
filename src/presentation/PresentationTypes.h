#pragma once

namespace engine {
class TypeRegistry;
}

// Registers the component types of the presentation library under their own names, so templates can
// name them.
void RegisterPresentationTypes(engine::TypeRegistry& types);
