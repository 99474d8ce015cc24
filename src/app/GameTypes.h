#pragma once

namespace engine {
class TypeRegistry;
}

// Every game component a template may name.
void RegisterGameTypes(engine::TypeRegistry& types);
