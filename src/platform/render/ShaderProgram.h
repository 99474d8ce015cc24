#pragma once

#include <string>
#include <string_view>

namespace engine {

// Which GLSL the context speaks. Shaders are written once, in the common subset of GLSL 3.30
// core and GLSL ES 3.00, without a #version line; the header for the dialect goes in front.
enum class GlslDialect { Gl33Core, Gles30 };

// A linked GL program made of one vertex and one fragment shader.
class ShaderProgram {
 public:
  ShaderProgram() = default;
  ~ShaderProgram();
  ShaderProgram(const ShaderProgram&) = delete;
  ShaderProgram& operator=(const ShaderProgram&) = delete;

  // The #version line (and, for ES, default precisions) followed by the body.
  static std::string WithHeader(GlslDialect dialect, std::string_view body);

  // Compiles and links; false with the compiler's words (and which stage) in `error`.
  bool Build(GlslDialect dialect, std::string_view vertexBody, std::string_view fragmentBody,
             std::string& error);
  void Use() const;
  // -1 for a uniform the program does not use.
  int Uniform(const char* name) const;
  unsigned int id() const { return program_; }

 private:
  unsigned int program_ = 0;
};

}  // namespace engine
