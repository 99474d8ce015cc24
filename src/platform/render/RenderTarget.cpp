#include "platform/render/RenderTarget.h"

#include <algorithm>

#include "platform/render/Gl.h"

namespace engine {

RenderTarget::~RenderTarget() {
  Release();
}

void RenderTarget::Release() {
  if (drawFbo_) glDeleteFramebuffers(1, &drawFbo_);
  if (resolveFbo_) glDeleteFramebuffers(1, &resolveFbo_);
  unsigned int buffers[3] = {drawColor_, drawDepth_, resolveColor_};
  for (unsigned int b : buffers) {
    if (b) glDeleteRenderbuffers(1, &b);
  }
  drawFbo_ = resolveFbo_ = drawColor_ = drawDepth_ = resolveColor_ = 0;
  size_ = {0, 0};
  samples_ = -1;
}

bool RenderTarget::Ensure(glm::ivec2 size, int samples, std::string& error) {
  size = glm::max(size, glm::ivec2(1));
  if (size == size_ && samples == requestedSamples_ && resolveFbo_) return true;
  requestedSamples_ = samples;
  GLint maxSamples = 0;
  glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
  const int usable = std::clamp(samples, 0, static_cast<int>(maxSamples));
  if (usable > 0 && Build(size, usable, error)) return true;
  return Build(size, 0, error);
}

bool RenderTarget::Build(glm::ivec2 size, int samples, std::string& error) {
  Release();
  GLint maxSize = 0;
  glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxSize);
  if (size.x > maxSize || size.y > maxSize) {
    error = "the render resolution " + std::to_string(size.x) + "x" + std::to_string(size.y) +
            " is larger than the GL allows (" + std::to_string(maxSize) + ")";
    return false;
  }
  glGenFramebuffers(1, &resolveFbo_);
  glGenRenderbuffers(1, &resolveColor_);
  glGenRenderbuffers(1, &drawDepth_);
  glBindRenderbuffer(GL_RENDERBUFFER, resolveColor_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, size.x, size.y);
  glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, resolveColor_);
  bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindRenderbuffer(GL_RENDERBUFFER, drawDepth_);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, size.x, size.y);
  if (samples > 0) {
    glGenFramebuffers(1, &drawFbo_);
    glGenRenderbuffers(1, &drawColor_);
    glBindRenderbuffer(GL_RENDERBUFFER, drawColor_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, size.x, size.y);
    glBindFramebuffer(GL_FRAMEBUFFER, drawFbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, drawColor_);
  }
  // Without multisampling the frame is drawn straight into the plain target: no resolve.
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                            drawDepth_);
  ok = ok && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  if (!ok) {
    error = "the GL cannot make an off-screen frame of " + std::to_string(size.x) + "x" +
            std::to_string(size.y) + (samples > 0 ? " with multisampling" : "");
    Release();
    return false;
  }
  size_ = size;
  samples_ = samples;
  return true;
}

void RenderTarget::Bind() const {
  glBindFramebuffer(GL_FRAMEBUFFER, samples_ > 0 ? drawFbo_ : resolveFbo_);
  glViewport(0, 0, size_.x, size_.y);
}

void RenderTarget::Resolve() const {
  if (samples_ <= 0) return;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, drawFbo_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo_);
  glBlitFramebuffer(0, 0, size_.x, size_.y, 0, 0, size_.x, size_.y, GL_COLOR_BUFFER_BIT,
                    GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void RenderTarget::Present(const Letterbox& box, glm::ivec2 drawable) const {
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, drawable.x, drawable.y);
  glDisable(GL_SCISSOR_TEST);
  // Bars only where the frame leaves some.
  if (box.x > 0 || box.y > 0 || box.width < drawable.x || box.height < drawable.y) {
    glClearColor(0.f, 0.f, 0.f, 1.f);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  glBindFramebuffer(GL_READ_FRAMEBUFFER, resolveFbo_);
  const bool same = box.width == size_.x && box.height == size_.y;
  glBlitFramebuffer(0, 0, size_.x, size_.y, box.x, box.y, box.x + box.width, box.y + box.height,
                    GL_COLOR_BUFFER_BIT, same ? GL_NEAREST : GL_LINEAR);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void RenderTarget::ReadPixels(std::vector<uint8_t>& out) const {
  out.assign(static_cast<size_t>(size_.x) * static_cast<size_t>(size_.y) * 4, 0);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, resolveFbo_);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, size_.x, size_.y, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace engine
