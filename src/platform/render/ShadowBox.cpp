#include "platform/render/ShadowBox.h"

namespace engine {
namespace {

// Widens [low, high] by a shadow's four floor corners in normalized device coordinates.
void ExtendByShadow(const glm::mat4& viewProjection, const glm::vec4& p, float floorY,
                    glm::vec2& low, glm::vec2& high) {
  for (float dx : {-1.f, 1.f}) {
    for (float dz : {-1.f, 1.f}) {
      const glm::vec4 clip =
          viewProjection * glm::vec4(p.x + dx * p.z, floorY, p.y + dz * p.z, 1.f);
      if (clip.w <= 1e-4f) {  // behind the camera: no bound to be had
        low = glm::vec2(-1.f);
        high = glm::vec2(1.f);
        continue;
      }
      const glm::vec2 ndc = glm::vec2(clip) / clip.w;
      low = glm::min(low, ndc);
      high = glm::max(high, ndc);
    }
  }
}

}  // namespace

bool ShadowBox(const glm::mat4& viewProjection, const std::vector<glm::vec4>& shadows, float floorY,
               glm::ivec2 viewport, glm::ivec4& box) {
  glm::vec2 low(1e9f);
  glm::vec2 high(-1e9f);
  for (const glm::vec4& s : shadows) ExtendByShadow(viewProjection, s, floorY, low, high);
  low = glm::clamp(low, -1.f, 1.f);
  high = glm::clamp(high, -1.f, 1.f);
  if (!(high.x > low.x) || !(high.y > low.y)) return false;
  const glm::vec2 size(viewport);
  const glm::ivec2 from = glm::ivec2(glm::floor((low * 0.5f + 0.5f) * size)) - 1;
  const glm::ivec2 to = glm::ivec2(glm::ceil((high * 0.5f + 0.5f) * size)) + 1;
  box = {from.x, from.y, to.x - from.x, to.y - from.y};
  return true;
}

}  // namespace engine
