#include "platform/render/ShaderProgram.h"

#include <vector>

#include "platform/render/Gl.h"

namespace engine {
namespace {

std::string InfoLog(GLuint object, bool program) {
  GLint length = 0;
  if (program) {
    glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
  } else {
    glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
  }
  std::vector<char> text(static_cast<size_t>(length > 0 ? length : 1), '\0');
  if (program) {
    glGetProgramInfoLog(object, static_cast<GLsizei>(text.size()), nullptr, text.data());
  } else {
    glGetShaderInfoLog(object, static_cast<GLsizei>(text.size()), nullptr, text.data());
  }
  // One line, so a failure reads as one message.
  std::string out(text.data());
  for (char& c : out) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

GLuint Compile(GLenum stage, const std::string& source) {
  GLuint shader = glCreateShader(stage);
  const char* text = source.c_str();
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  return shader;
}

// Which stage failed, once the link did: asked only then, since each question waits for the
// GL to finish (a round trip to another process in a browser).
std::string CompileError(GLuint vs, GLuint fs) {
  for (GLuint shader : {vs, fs}) {
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
      return std::string(shader == vs ? "vertex" : "fragment") +
             " shader: " + InfoLog(shader, false);
    }
  }
  return "";
}

}  // namespace

ShaderProgram::~ShaderProgram() {
  if (program_) glDeleteProgram(program_);
}

std::string ShaderProgram::WithHeader(GlslDialect dialect, std::string_view body) {
  std::string out = dialect == GlslDialect::Gles30
                        ? "#version 300 es\nprecision highp float;\nprecision highp int;\n"
                        : "#version 330 core\n";
  out.append(body);
  return out;
}

bool ShaderProgram::Build(GlslDialect dialect, std::string_view vertexBody,
                          std::string_view fragmentBody, std::string& error) {
  GLuint vs = Compile(GL_VERTEX_SHADER, WithHeader(dialect, vertexBody));
  GLuint fs = Compile(GL_FRAGMENT_SHADER, WithHeader(dialect, fragmentBody));
  GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  GLint ok = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (ok != GL_TRUE) {
    const std::string compile = CompileError(vs, fs);
    error = compile.empty() ? "link: " + InfoLog(program, true) : compile;
  }
  // Detached, the shaders go at once; attached, the driver would keep their compiled code
  // alongside the program's own for as long as the program lives.
  glDetachShader(program, vs);
  glDetachShader(program, fs);
  glDeleteShader(vs);
  glDeleteShader(fs);
  if (ok != GL_TRUE) {
    glDeleteProgram(program);
    return false;
  }
  if (program_) glDeleteProgram(program_);
  program_ = program;
  return true;
}

void ShaderProgram::Use() const {
  glUseProgram(program_);
}

int ShaderProgram::Uniform(const char* name) const {
  return glGetUniformLocation(program_, name);
}

}  // namespace engine
