# Writes OUT, a C++ source defining engine::ShaderSource() over the GLSL files listed in IN
# (separated by "|"): each file's text under its name without the .glsl ending.
string(REPLACE "|" ";" files "${IN}")
set(table "")
foreach(file IN LISTS files)
  get_filename_component(name "${file}" NAME)
  string(REGEX REPLACE "\\.glsl$" "" name "${name}")
  file(READ "${file}" text)
  string(APPEND table "    {\"${name}\", R\"glsl(${text})glsl\"},\n")
endforeach()
file(WRITE "${OUT}" "// Made by cmake/EmbedShaders.cmake from src/platform/render/shaders; do not edit.
#include \"platform/render/ShaderSources.h\"

#include <utility>

namespace engine {

std::string_view ShaderSource(std::string_view name) {
  static constexpr std::pair<std::string_view, std::string_view> kShaders[] = {
${table}  };
  for (const auto& [shaderName, text] : kShaders) {
    if (shaderName == name) return text;
  }
  return {};
}

}  // namespace engine
")
