#pragma once

#include <string_view>

namespace engine {

// The renderers' GLSL, from the files in shaders/ beside this one, built into the program:
// "lit.vert" is shaders/lit.vert.glsl. Empty for a name that has no file.
std::string_view ShaderSource(std::string_view name);

}  // namespace engine
