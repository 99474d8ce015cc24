#include "platform/render/Renderer.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "platform/objects/Application.h"
#include "platform/objects/Engine.h"
#include "platform/render/Gl.h"
#include "platform/render/Letterbox.h"
#include "platform/render/PngFile.h"
#include "platform/render/TextCache.h"

namespace engine {

std::vector<std::filesystem::path> Renderer::DefaultFonts(const std::filesystem::path& assets) {
  return {assets / "Fonts" / "DejaVuSans-Bold.ttf",
          "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
          "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"};
}

std::unique_ptr<Renderer> Renderer::Create(const Settings& settings, std::string& error) {
  std::unique_ptr<Renderer> r(new Renderer());
  r->settings_ = settings;
  r->text_ = TextCache::Open(settings.fonts, r->textError_);
  r->scene_.Init(settings.dialect);
  if (!r->canvas_.Init(settings.dialect, r->text_.get(), error)) return nullptr;
  return r;
}

Renderer::~Renderer() = default;

void Renderer::Render() {
  Engine& engine = Engine::current();
  if (!text_ && !textWarned_) {
    engine.log().Warning("renderer: texts are not drawn: " + textError_);
    textWarned_ = true;
  }
  const glm::ivec2 size = glm::max(glm::ivec2(Screen::width(), Screen::height()), glm::ivec2(1));
  if (!BindTarget(size)) return;
  if (warmupWanted_) FinishShaders();
  canvas_.Collect(size);
  // Under a curtain over the whole screen (the loading screen) the scene is not drawn at all,
  // nor are its shaders built: the frames of a loading screen stay short. The frame that builds
  // them for a warmup draws it under the curtain all the same, once: a software GL builds each
  // state's code at its first draw, and meshes are uploaded at theirs, so that long frame falls
  // in the loading screen's hold instead of the first frames of its fade.
  const bool rehearsal = warmupWanted_ && !rehearsed_;
  if (canvas_.coversScreen() && !rehearsal) {
    scene_.Skip();
  } else {
    // Once the first frame is shown, the shaders it did not need.
    if (frames_ > 0) FinishShaders();
    scene_.Draw();
    rehearsed_ = warmupWanted_;
  }
  canvas_.Draw();
  if (direct_) {
    if (keepFrames_) ReadBackBuffer(kept_);
  } else {
    target_.Resolve();
  }
  if (text_) text_->EndFrame();
  stats_.scene = scene_.stats();
  stats_.canvas = canvas_.stats();
  stats_.size = size;
  stats_.samples = direct_ ? 0 : target_.samples();
  ++frames_;
}

// Every shader has been built: the GL may let go of what it keeps for building more (Mesa its
// GLSL built-ins, megabytes), and the heap gives the freed pages back before the stage loads.
void Renderer::ReleaseShaderCompiler() {
#if !defined(__EMSCRIPTEN__)
  if (!GlIsDesktop() || GlVersion() >= 41 || epoxy_has_gl_extension("GL_ARB_ES2_compatibility")) {
    glReleaseShaderCompiler();
  }
#endif
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

void Renderer::FinishShaders() {
  if (shadersFinished_) return;
  shadersFinished_ = true;
  if (!scene_.Prepare()) return;
  canvas_.PreparePolygons();
  ReleaseShaderCompiler();
}

bool Renderer::BindTarget(glm::ivec2 size) {
  direct_ = settings_.samples <= 0 && size == backBuffer_;
  if (direct_) {
    target_.Release();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, size.x, size.y);
    keptSize_ = size;
    return true;
  }
  std::string error;
  if (!target_.Ensure(size, settings_.samples, error)) {
    if (!targetWarned_) Engine::current().log().Error("renderer: " + error);
    targetWarned_ = true;
    return false;
  }
  targetWarned_ = false;
  target_.Bind();
  return true;
}

void Renderer::ReadBackBuffer(std::vector<uint8_t>& rgba) const {
  rgba.assign(static_cast<size_t>(keptSize_.x) * static_cast<size_t>(keptSize_.y) * 4, 0);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, keptSize_.x, keptSize_.y, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
}

void Renderer::Present(glm::ivec2 drawable) const {
  if (!hasFrame()) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, drawable.x, drawable.y);
    glClearColor(0.f, 0.f, 0.f, 1.f);
    glClear(GL_COLOR_BUFFER_BIT);
    return;
  }
  if (direct_) return;
  target_.Present(Letterbox::Fit(target_.size(), drawable), drawable);
}

void Renderer::ReadFrame(std::vector<uint8_t>& rgba, glm::ivec2& size) const {
  if (!direct_) {
    size = target_.size();
    target_.ReadPixels(rgba);
    return;
  }
  size = keptSize_;
  if (keepFrames_ && hasFrame()) {
    rgba = kept_;
  } else {
    ReadBackBuffer(rgba);
  }
}

bool Renderer::WriteScreenshot(const std::filesystem::path& file, std::string& error) const {
  if (!hasFrame()) {
    error = "no frame was drawn, so no screenshot was written to " + file.string();
    return false;
  }
  std::vector<uint8_t> rgba;
  glm::ivec2 size;
  ReadFrame(rgba, size);
  // The frame is opaque; its alpha only ever held the shadows' working values.
  for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
  return WritePngBottomUp(file, size.x, size.y, rgba, error);
}

}  // namespace engine
