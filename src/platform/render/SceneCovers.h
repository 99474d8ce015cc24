#pragma once

#include <glm/glm.hpp>
#include <optional>
#include <vector>

#include "platform/assets/MeshAsset.h"
#include "platform/render/Occluder.h"

namespace engine {

// The covers seen in one frame (walls, say) and what they leave to be drawn of the things
// behind them: a thing wholly behind a cover is drawn only within the box where it can show,
// and not at all when no part of it can.
class SceneCovers {
 public:
  // Where a thing is drawn: anywhere (not clipped), within `box`, or nowhere (clipped to an
  // empty box).
  struct Clip {
    bool clipped = false;
    Occluder::Box box;
    bool hidden() const { return clipped && box.empty(); }
  };

  void Begin(const glm::mat4& viewProjection, const glm::vec3& eye, glm::vec2 screen);
  // An opaque mesh with a cover, drawn this frame at `model`.
  void Add(const MeshAsset::Cover& cover, const glm::mat4& model);
  bool empty() const { return covers_.empty(); }
  // For a thing whose box in the world is `center` ± `half`.
  Clip ClipFor(const glm::vec3& center, const glm::vec3& half) const;

  // A scissor box in whole pixels (x, y, width, height) holding `box`, within the screen.
  glm::ivec4 Scissor(const Occluder::Box& box) const;

 private:
  // The box round a box's corners on screen; nothing when one lies behind the eye.
  std::optional<Occluder::Box> OnScreen(const glm::vec3 (&corners)[8]) const;

  glm::mat4 viewProjection_{1.f};
  glm::vec3 eye_{0.f};
  glm::vec2 screen_{0.f};
  std::vector<Occluder> covers_;
};

}  // namespace engine
