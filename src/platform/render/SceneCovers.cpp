#include "platform/render/SceneCovers.h"

#include <cmath>
#include <optional>

namespace engine {

void SceneCovers::Begin(const glm::mat4& viewProjection, const glm::vec3& eye, glm::vec2 screen) {
  viewProjection_ = viewProjection;
  eye_ = eye;
  screen_ = screen;
  covers_.clear();
}

void SceneCovers::Add(const MeshAsset::Cover& cover, const glm::mat4& model) {
  if (auto o = Occluder::Project(cover, model, viewProjection_, eye_, screen_)) {
    covers_.push_back(*o);
  }
}

std::optional<Occluder::Box> SceneCovers::OnScreen(const glm::vec3 (&corners)[8]) const {
  Occluder::Box box{glm::vec2(INFINITY), glm::vec2(-INFINITY)};
  for (const glm::vec3& c : corners) {
    const auto at = Occluder::ToScreen(viewProjection_, c, screen_);
    if (!at) return std::nullopt;
    box.low = glm::min(box.low, *at);
    box.high = glm::max(box.high, *at);
  }
  return box;
}

SceneCovers::Clip SceneCovers::ClipFor(const glm::vec3& center, const glm::vec3& half) const {
  Clip clip;
  if (covers_.empty()) return clip;
  glm::vec3 corners[8];
  for (int i = 0; i < 8; ++i) {
    corners[i] = center + glm::vec3((i & 1) ? half.x : -half.x, (i & 2) ? half.y : -half.y,
                                    (i & 4) ? half.z : -half.z);
  }
  for (const Occluder& cover : covers_) {
    if (!cover.Behind(corners)) continue;
    if (!clip.clipped) {
      const auto box = OnScreen(corners);
      // Reaching behind the eye, its corners' box is not its box on screen: leave it be.
      if (!box) return Clip{};
      clip = {true, *box};
    }
    // Each cover in turn takes away what it hides of what the ones before left.
    clip.box = cover.Visible(clip.box);
    if (clip.box.empty()) return {true, Occluder::Box{}};
  }
  return clip;
}

glm::ivec4 SceneCovers::Scissor(const Occluder::Box& box) const {
  const glm::vec2 low = glm::clamp(glm::floor(box.low), glm::vec2(0.f), screen_);
  const glm::vec2 high = glm::clamp(glm::ceil(box.high), glm::vec2(0.f), screen_);
  return {static_cast<int>(low.x), static_cast<int>(low.y), static_cast<int>(high.x - low.x),
          static_cast<int>(high.y - low.y)};
}

}  // namespace engine
