#pragma once

#include <cstdint>
#include <glm/glm.hpp>

#include "platform/objects/Component.h"
#include "platform/objects/FieldList.h"
#include "platform/render/Projection.h"

namespace engine {

template <class T>
class EngineObjectList;

// A perspective camera looking along its object's forward axis. Screen points are pixels with
// the origin at the bottom-left; their z is the depth in front of the camera.
class Camera : public Component {
 public:
  static constexpr const char* kTypeName = "Camera";

  static constexpr const char* kMainCameraTag = "MainCamera";

  // Vertical, in degrees.
  float fieldOfView = 60;
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;

  Camera();
  ~Camera() override;

  // The first active, enabled camera tagged "MainCamera", else the first active, enabled one;
  // null when there is none.
  static Camera* main();

  // Screen width / height.
  float aspect() const;
  CameraPose pose() const;
  Lens lens() const;
  glm::mat4 viewMatrix() const;
  glm::mat4 projectionMatrix() const;

  glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
  glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;
  Ray ScreenPointToRay(glm::vec2 pixel) const;

  static void Reflect(FieldList<Camera>& f);

 private:
  static glm::vec2 screenSize();

  EngineObjectList<Camera>* list_;
};

}  // namespace engine
