#include "platform/render/Camera.h"

#include <vector>

#include "platform/objects/Engine.h"
#include "platform/objects/EngineObjectList.h"
#include "platform/objects/GameObject.h"
#include "platform/objects/Transform.h"

namespace engine {
namespace {

// Every camera of the running engine in the order they were made, so main() never walks the
// scene.
EngineObjectList<Camera> g_cameras;

}  // namespace

Camera::Camera() : engineSerial_(g_cameras.Add(this)) {}

Camera::~Camera() {
  g_cameras.Remove(engineSerial_, this);
}

Camera* Camera::main() {
  Camera* fallback = nullptr;
  for (Camera* camera : g_cameras.current()) {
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
