#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace engine {
class Engine;
}

// The state of a run at exit, for tests and tools to read.
nlohmann::json BuildDump(engine::Engine& engine);
// The part of the dump that says which screens show: cheap enough to read every frame.
nlohmann::json BuildScreenDump(engine::Engine& engine);
// The dump as the file holds it.
std::string DumpText(const nlohmann::json& dump);
// Writes the dump to `file` (as WriteOutputFile does); false with `error` on failure.
bool WriteDump(const nlohmann::json& dump, const std::string& file, std::string& error);
