#pragma once

#include <filesystem>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

#include "platform/objects/EngineSystem.h"
#include "platform/render/CanvasRenderer.h"
#include "platform/render/RenderTarget.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/ShaderProgram.h"

namespace engine {

class TextCache;

// Draws each frame (step 11) at the render resolution, the screen size the game sets: the
// scene, then the canvases. When that size is the window's and no multisampling is asked for,
// straight into the window's back buffer; otherwise into an off-screen target that presenting
// scales into the window, letterboxed. Needs a current GL context for its whole life.
class Renderer final : public EngineSystem {
 public:
  struct Settings {
    GlslDialect dialect = GlslDialect::Gl33Core;
    // Multisampling of the 3D scene's edges (0: none).
    int samples = 4;
    // Tried in order; without any font, texts are not drawn (said once in the log).
    std::vector<std::filesystem::path> fonts;
  };
  struct Stats {
    SceneRenderer::Stats scene;
    CanvasRenderer::Stats canvas;
    glm::ivec2 size{0, 0};
    int samples = 0;
  };

  // The fonts the game looks for: one shipped with the content, then the system's DejaVu.
  static std::vector<std::filesystem::path> DefaultFonts(const std::filesystem::path& assets);

  // Null, with the reason, when the GL cannot run the canvases' shaders. The scene's, the sky's
  // among them, are built with the first frame after the first one that shows the scene (not
  // one under a curtain over the whole screen), or when asked for (WarmupShaders).
  static std::unique_ptr<Renderer> Create(const Settings& settings, std::string& error);
  ~Renderer() override;

  // The window's back buffer, `drawable` pixels, which frames of that size may be drawn into
  // (a size of zero: never).
  void set_backBuffer(glm::ivec2 drawable) { backBuffer_ = drawable; }
  // Keeps a copy of each frame drawn into the back buffer, which showing it loses, so that
  // it can still be read afterwards (for screenshots).
  void set_keepFrames(bool keep) { keepFrames_ = keep; }
  bool drawsToBackBuffer() const { return direct_; }

  void Render() override;
  // Shows the last frame in the default framebuffer of `drawable` pixels, letterboxed.
  void Present(glm::ivec2 drawable) const;
  bool hasFrame() const { return frames_ > 0; }
  // The last frame as a PNG; false with the reason when there is none or it cannot be written.
  bool WriteScreenshot(const std::filesystem::path& file, std::string& error) const;
  // The last frame's RGBA rows, bottom row first. Of a frame drawn into the back buffer, only
  // until it is shown unless frames are kept.
  void ReadFrame(std::vector<uint8_t>& rgba, glm::ivec2& size) const;
  const Stats& stats() const { return stats_; }
  // Builds the shaders not built yet with the coming frame, which draws the scene even under a
  // curtain (once, hidden by it), so that the scene's first draws are over too.
  void WarmupShaders() { warmupWanted_ = true; }
  bool sceneShadersBuilt() const { return scene_.prepared(); }

 private:
  Renderer() = default;
  bool BindTarget(glm::ivec2 size);
  void FinishShaders();
  static void ReleaseShaderCompiler();
  void ReadBackBuffer(std::vector<uint8_t>& rgba) const;

  Settings settings_;
  std::unique_ptr<TextCache> text_;
  std::string textError_;
  bool textWarned_ = false;
  bool targetWarned_ = false;
  bool shadersFinished_ = false;
  bool warmupWanted_ = false;
  bool rehearsed_ = false;
  RenderTarget target_;
  glm::ivec2 backBuffer_{0, 0};
  bool direct_ = false;
  bool keepFrames_ = false;
  glm::ivec2 keptSize_{0, 0};
  std::vector<uint8_t> kept_;
  SceneRenderer scene_;
  CanvasRenderer canvas_;
  Stats stats_;
  uint64_t frames_ = 0;
};

}  // namespace engine
