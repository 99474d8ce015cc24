#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

// Camera maths. A camera looks along its local +Z, +Y is up, and its local +X shows to the right
// of the screen (a left-handed view, as in the usual game engines).

// World pose of the camera object; the rotation is normalized before use.
struct CameraPose {
  glm::vec3 position{0.f};
  glm::quat rotation{1.f, 0.f, 0.f, 0.f};
};

struct Lens {
  float verticalFovDeg = 60;
  float nearClip = 0.3f;
  float farClip = 1000;
};

struct Ray {
  glm::vec3 origin;
  glm::vec3 direction;
};

// World to GL eye space (looking down -Z). Feed it and ProjectionMatrix to the renderer.
glm::mat4 ViewMatrix(const CameraPose& pose);
// GL clip space, depth -1 at nearClip and +1 at farClip. A non-positive aspect counts as 1.
glm::mat4 ProjectionMatrix(const Lens& lens, float aspect);

// Screen sizes below one pixel count as one pixel, so a minimized window gives finite results.

// Pixels from the bottom-left; z is the depth along the camera's forward axis in world units
// (negative behind the camera).
glm::vec3 WorldToScreenPoint(const CameraPose& pose, const Lens& lens, glm::vec2 screenSize,
                             const glm::vec3& world);
// Inverse of WorldToScreenPoint: pixel (x, y) at depth z.
glm::vec3 ScreenToWorldPoint(const CameraPose& pose, const Lens& lens, glm::vec2 screenSize,
                             const glm::vec3& screen);
// From the camera position through the pixel; the direction is unit length.
Ray ScreenPointToRay(const CameraPose& pose, const Lens& lens, glm::vec2 screenSize,
                     glm::vec2 pixel);

}  // namespace engine
