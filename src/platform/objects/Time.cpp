#include "platform/objects/Time.h"

#include "platform/objects/Engine.h"

namespace engine {

namespace {
const Clock& C() {
  return Engine::current().clock();
}
}  // namespace

float Time::time() {
  return static_cast<float>(C().time());
}
float Time::deltaTime() {
  return static_cast<float>(C().deltaTime());
}
float Time::unscaledDeltaTime() {
  return static_cast<float>(C().unscaledDeltaTime());
}
float Time::unscaledTime() {
  return static_cast<float>(C().unscaledTime());
}
float Time::realtimeSinceStartup() {
  return static_cast<float>(C().realtimeSinceStartup());
}
float Time::fixedDeltaTime() {
  return static_cast<float>(Clock::kFixedDelta);
}
float Time::fixedStepLag() {
  return static_cast<float>(C().fixedStepLag());
}
float Time::timeScale() {
  return static_cast<float>(C().timeScale());
}
void Time::set_timeScale(float scale) {
  Engine::current().clock().set_timeScale(scale);
}
int64_t Time::frameCount() {
  return C().frameCount();
}

}  // namespace engine
