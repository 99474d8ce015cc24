#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace engine {

// Parses outside JSON text: false with a readable reason for bad syntax or nesting deeper
// than `maxDepth` (checked before parsing, so hostile input cannot exhaust the stack).
bool ParseJsonText(std::string_view text, nlohmann::json& out, std::string& error,
                   int maxDepth = 64);

}  // namespace engine
