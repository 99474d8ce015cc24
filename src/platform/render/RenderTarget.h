#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "platform/render/Letterbox.h"

namespace engine {

// The off-screen frame: a colour, depth and stencil target at the render resolution, drawn
// with multisampling when the GL offers it, and resolved into a plain colour target that is
// shown in the window and read for screenshots.
class RenderTarget {
 public:
  RenderTarget() = default;
  ~RenderTarget();
  RenderTarget(const RenderTarget&) = delete;
  RenderTarget& operator=(const RenderTarget&) = delete;

  // Makes (or remakes) the targets; keeps them when nothing changed. Falls back to no
  // multisampling when the GL refuses it; false with the reason when even that fails.
  bool Ensure(glm::ivec2 size, int samples, std::string& error);
  glm::ivec2 size() const { return size_; }
  int samples() const { return samples_; }

  // Draws go to the target from here on.
  void Bind() const;
  // Settles the multisampled frame into the plain one.
  void Resolve() const;
  // Scales the resolved frame into the window's default framebuffer, black bars around it.
  void Present(const Letterbox& box, glm::ivec2 drawable) const;
  // The resolved frame as RGBA rows, bottom row first.
  void ReadPixels(std::vector<uint8_t>& out) const;
  // Frees the targets (while frames go straight to the window).
  void Release();

 private:
  bool Build(glm::ivec2 size, int samples, std::string& error);

  glm::ivec2 size_{0, 0};
  int samples_ = -1;
  int requestedSamples_ = -1;
  unsigned int drawFbo_ = 0;
  unsigned int drawColor_ = 0;
  unsigned int drawDepth_ = 0;
  unsigned int resolveFbo_ = 0;
  unsigned int resolveColor_ = 0;
};

}  // namespace engine
