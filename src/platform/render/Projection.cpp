#include "platform/render/Projection.h"

#include <cmath>
#include <cstdint>
#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>

#include "platform/objects/BitCast.h"

namespace engine {
namespace {

glm::quat Rotation(const CameraPose& pose) {
  return glm::normalize(pose.rotation);
}

glm::vec2 Pixels(glm::vec2 screenSize) {
  return glm::max(screenSize, glm::vec2(1.f));
}

bool SameBits(float a, float b) {
  return BitCast<uint32_t>(a) == BitCast<uint32_t>(b);
}

// Half extents of the view at depth 1: (tan(fov/2) * aspect, tan(fov/2)). Points are projected
// many times a frame through the same lens onto the same screen: the last answer is kept for
// the same field of view and screen, bit for bit.
glm::vec2 HalfExtents(const Lens& lens, glm::vec2 pixels) {
  struct Kept {
    bool valid = false;
    float fov = 0.f;
    glm::vec2 pixels{0.f};
    glm::vec2 half{0.f};
  };
  static thread_local Kept kept;
  if (kept.valid && SameBits(kept.fov, lens.verticalFovDeg) && SameBits(kept.pixels.x, pixels.x) &&
      SameBits(kept.pixels.y, pixels.y)) {
    return kept.half;
  }
  const float tanHalf = std::tan(glm::radians(lens.verticalFovDeg) * 0.5f);
  kept = {true, lens.verticalFovDeg, pixels, {tanHalf * pixels.x / pixels.y, tanHalf}};
  return kept.half;
}

}  // namespace

glm::mat4 ViewMatrix(const CameraPose& pose) {
  const glm::mat4 worldToLocal = glm::mat4_cast(glm::conjugate(Rotation(pose))) *
                                 glm::translate(glm::mat4(1.f), -pose.position);
  // Negating Z turns the camera's +Z forward into GL's -Z view axis; negating X instead (what a
  // right-handed lookAt along +Z amounts to) would mirror the picture.
  return glm::scale(glm::mat4(1.f), glm::vec3(1.f, 1.f, -1.f)) * worldToLocal;
}

glm::mat4 ProjectionMatrix(const Lens& lens, float aspect) {
  if (!(aspect > 0.f)) {
    aspect = 1.f;
  }
  return glm::perspectiveRH_NO(glm::radians(lens.verticalFovDeg), aspect, lens.nearClip,
                               lens.farClip);
}

glm::vec3 WorldToScreenPoint(const CameraPose& pose, const Lens& lens, glm::vec2 screenSize,
                             const glm::vec3& world) {
  const glm::vec2 pixels = Pixels(screenSize);
  const glm::vec3 local = glm::conjugate(Rotation(pose)) * (world - pose.position);
  // A point in the camera's own plane has no screen position; keep it finite.
  constexpr float kMinDepth = 1e-6f;
  const float divisor = std::abs(local.z) < kMinDepth ? std::copysign(kMinDepth, local.z) : local.z;
  const glm::vec2 ndc = glm::vec2(local) / (divisor * HalfExtents(lens, pixels));
  const glm::vec2 screen = (ndc + 1.f) * 0.5f * pixels;
  return {screen, local.z};
}

glm::vec3 ScreenToWorldPoint(const CameraPose& pose, const Lens& lens, glm::vec2 screenSize,
                             const glm::vec3& screen) {
  const glm::vec2 pixels = Pixels(screenSize);
  const glm::vec2 ndc = glm::vec2(screen) / pixels * 2.f - 1.f;
  const glm::vec3 local(ndc * HalfExtents(lens, pixels) * screen.z, screen.z);
  return pose.position + Rotation(pose) * local;
}

Ray ScreenPointToRay(const CameraPose& pose, const Lens& lens, glm::vec2 screenSize,
                     glm::vec2 pixel) {
  const glm::vec2 pixels = Pixels(screenSize);
  const glm::vec2 ndc = pixel / pixels * 2.f - 1.f;
  const glm::vec3 local(ndc * HalfExtents(lens, pixels), 1.f);
  return {pose.position, glm::normalize(Rotation(pose) * local)};
}

}  // namespace engine
