#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <utility>
#include <vector>

#include "gameplay/HandleLayout.h"
#include "platform/objects/Component.h"
#include "platform/objects/FieldList.h"

namespace engine {
class Camera;
class Image;
class RectTransform;
struct Rect;
}  // namespace engine
class PlayerMovement;
class PointMovement;

// Keeps the drag points' handle rings on the HUD from hiding each other or a face: after the
// points have moved (their own step puts each ring on its point), rings that would overlap, or
// sit on a head, are spread apart on screen. A held ring keeps its offset from its point, so it
// stays under the finger. The rings are placed in one batch a frame: the markers' layout is
// resolved once for them all, and each ring is moved once, here.
class HandleSpread : public engine::Component {
 public:
  static constexpr const char* kTypeName = "HandleSpread";

  // Screen pixels kept clear between two rings, and between a ring and a face.
  float gap = 3;

  void LateUpdate() override;

  // The screen disc a character's head covers; radius 0 when it has none to show.
  static HandleLayout::Disc FaceOf(const PlayerMovement& character, const engine::Camera& camera);
  // Whether a spread on the ring's parent placed it last frame and so places it this frame:
  // its point need not move it on its own.
  static bool Places(const engine::Image& ring);

  static void Reflect(engine::FieldList<HandleSpread>& f);

 private:
  struct Handle {
    PointMovement* point;
    engine::Image* ring;
    float depth;
  };
  void Collect(const PlayerMovement& character, const engine::Camera& camera,
               const engine::Rect* area);
  // The ring's radius on screen; `area`, when given, is the markers' rect, already placed.
  float RadiusOf(const engine::Image& ring, const engine::Rect* area) const;
  const glm::vec2* KeptShift(const engine::GameObject& ring) const;
  void Place();

  std::vector<Handle> handles_;
  std::vector<HandleLayout::Ring> rings_;
  std::vector<HandleLayout::Disc> faces_;
  // The offset of each ring from its point last frame, by the ring's object: the rings this
  // spread placed.
  std::vector<std::pair<uint64_t, glm::vec2>> shift_;
};
