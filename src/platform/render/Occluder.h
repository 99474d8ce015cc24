#pragma once

#include <glm/glm.hpp>
#include <optional>

#include "platform/assets/MeshAsset.h"

namespace engine {

// What an opaque cover (a mesh's flat face, solid but for its openings) hides on screen this
// frame. Whatever lies wholly behind the face shows only outside the face's solid part, so it
// need be drawn only within the box round what is left: the depth test would throw the rest
// away, but only after a software rasterizer had paid for every pixel of it.
class Occluder {
 public:
  // A box on screen in pixels, origin bottom-left; empty unless low < high on both axes.
  struct Box {
    glm::vec2 low{0.f};
    glm::vec2 high{0.f};
    bool empty() const { return !(low.x < high.x && low.y < high.y); }
  };

  // Nothing when the cover cannot be relied on this frame: the eye not in front of its face,
  // a corner of the face not in front of the eye, or the face so turned on screen that no
  // upright box fits inside it.
  static std::optional<Occluder> Project(const MeshAsset::Cover& cover, const glm::mat4& model,
                                         const glm::mat4& viewProjection, const glm::vec3& eye,
                                         glm::vec2 screen);

  // A point in the world on screen in pixels, origin bottom-left; nothing when it is not in
  // front of the eye.
  static std::optional<glm::vec2> ToScreen(const glm::mat4& viewProjection, const glm::vec3& world,
                                           glm::vec2 screen);

  // Whether every corner of a box in the world lies behind the face.
  bool Behind(const glm::vec3 (&corners)[8]) const;
  // Where something behind the face that covers `box` on screen can still show: the box round
  // the parts of `box` outside the face's solid part.
  Box Visible(const Box& box) const;

 private:
  // The face's plane in the world, positive on the eye's side.
  glm::vec3 normal_{0.f};
  float offset_ = 0.f;
  // On screen: a box wholly within the face, and the box round its openings.
  Box solid_;
  Box openings_;
};

}  // namespace engine
