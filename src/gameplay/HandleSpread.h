#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <unordered_map>
#include <vector>

#include "gameplay/HandleLayout.h"
#include "platform/objects/Component.h"
#include "platform/objects/FieldList.h"

namespace engine {
class Camera;
class Image;
}  // namespace engine
class PlayerMovement;
class PointMovement;

// Keeps the drag points' handle rings on the HUD from hiding each other or a face: after the
// points have moved (their own step puts each ring on its point), rings that would overlap, or
// sit on a head, are spread apart on screen. A held ring keeps its offset from its point, so it
// stays under the finger.
class HandleSpread : public engine::Component {
 public:
  static constexpr const char* kTypeName = "HandleSpread";

  // Screen pixels kept clear between two rings, and between a ring and a face.
  float gap = 3;

  void LateUpdate() override;

  // The screen disc a character's head covers; radius 0 when it has none to show.
  static HandleLayout::Disc FaceOf(const PlayerMovement& character, const engine::Camera& camera);

  static void Reflect(engine::FieldList<HandleSpread>& f);

 private:
  struct Handle {
    PointMovement* point;
    engine::Image* ring;
    float depth;
  };
  void Collect(const PlayerMovement& character, const engine::Camera& camera,
               std::vector<Handle>& handles, std::vector<HandleLayout::Ring>& rings);

  // The offset of each ring from its point last frame, by the ring's object.
  std::unordered_map<uint64_t, glm::vec2> shift_;
};
