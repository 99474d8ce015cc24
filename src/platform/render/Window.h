#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <string>

#include "platform/render/ShaderProgram.h"

struct SDL_Window;

namespace engine {

// The game's window with its GL context: OpenGL 3.3 core where the driver has it, else
// OpenGL ES 3.0. Resizable and aware of high-density screens (its drawable size in pixels may
// exceed its size in window units). Starts SDL's video subsystem, which then stays up.
class Window {
 public:
  struct Settings {
    std::string title = "posewall";
    glm::ivec2 size{540, 960};
    // Asks for OpenGL ES 3.0 first (for checking the shaders as a phone would build them).
    bool preferGles = false;
    bool hidden = false;
  };

  // Null, with the reason, when there is no display or no usable GL.
  static std::unique_ptr<Window> Open(const Settings& settings, std::string& error);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  GlslDialect dialect() const { return dialect_; }
  // "OpenGL 3.3 (Mesa ...)" or the like, for the log.
  const std::string& description() const { return description_; }
  // Drawn by the CPU (llvmpipe and the like): every pixel costs, so spare them.
  bool softwareRenderer() const { return software_; }
  // The back buffer is an RGBA8 frame with depth and stencil: the renderer may draw into it.
  bool backBufferDrawable() const { return backBufferDrawable_; }
  uint32_t id() const;
  glm::ivec2 size() const;
  glm::ivec2 drawableSize() const;

  bool fullScreen() const { return fullScreen_; }
  void SetFullScreen(bool on);
  void ToggleFullScreen() { SetFullScreen(!fullScreen_); }
  // The system's screen saver and screen dimming: off while the game asks never to sleep.
  void SetNeverSleep(bool never);
  void Swap();
  // Makes this window's GL context the current one (for a program with several windows).
  void MakeCurrent();

 private:
  Window(SDL_Window* window, void* context, GlslDialect dialect);
  // A window with a context of the kind last asked for; null with the reason when there is none.
  static std::unique_ptr<Window> TryOpen(const Settings& settings, glm::ivec2 size,
                                         std::string& reason);
  // Names the context and its renderer, and tells what the back buffer can take.
  void Describe(bool desktop, int version);

  SDL_Window* window_;
  void* context_;
  GlslDialect dialect_;
  std::string description_;
  bool software_ = false;
  bool backBufferDrawable_ = false;
  bool fullScreen_ = false;
  int neverSleep_ = -1;  // unknown until first set
};

}  // namespace engine
