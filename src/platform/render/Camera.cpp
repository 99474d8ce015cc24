#include "platform/render/Camera.h"

#include <vector>

#include "platform/assets/FieldCodec.h"
#include "platform/objects/Engine.h"
#include "platform/objects/EngineObjectList.h"
#include "platform/objects/GameObject.h"
#include "platform/objects/Transform.h"

namespace engine {
Camera::Camera() : list_(&EngineObjectList<Camera>::Of(Engine::current())) {
  list_->Add(this);
}

Camera::~Camera() {
  list_->Remove(this);
}

Camera* Camera::main() {
  Camera* fallback = nullptr;
  for (Camera* camera : EngineObjectList<Camera>::Of(Engine::current()).items()) {
    if (!camera->isActiveAndEnabled()) continue;
    if (camera->CompareTag(kMainCameraTag)) return camera;
    if (!fallback) fallback = camera;
  }
  return fallback;
}

glm::vec2 Camera::screenSize() {
  const Engine& engine = Engine::current();
  return {static_cast<float>(engine.screenWidth()), static_cast<float>(engine.screenHeight())};
}

float Camera::aspect() const {
  glm::vec2 size = glm::max(screenSize(), glm::vec2(1.f));
  return size.x / size.y;
}

CameraPose Camera::pose() const {
  return {transform().position(), transform().rotation()};
}

Lens Camera::lens() const {
  return {fieldOfView, nearClipPlane, farClipPlane};
}

glm::mat4 Camera::viewMatrix() const {
  return ViewMatrix(pose());
}

glm::mat4 Camera::projectionMatrix() const {
  return ProjectionMatrix(lens(), aspect());
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
  return engine::WorldToScreenPoint(pose(), lens(), screenSize(), world);
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen) const {
  return engine::ScreenToWorldPoint(pose(), lens(), screenSize(), screen);
}

Ray Camera::ScreenPointToRay(glm::vec2 pixel) const {
  return engine::ScreenPointToRay(pose(), lens(), screenSize(), pixel);
}

void Camera::Reflect(FieldList<Camera>& f) {
  f.Field("fieldOfView", &Camera::fieldOfView)
      .Field("nearClipPlane", &Camera::nearClipPlane)
      .Field("farClipPlane", &Camera::farClipPlane);
}

}  // namespace engine
