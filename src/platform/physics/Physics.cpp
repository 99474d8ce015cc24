#include "platform/physics/Physics.h"

#include "platform/objects/Engine.h"
#include "platform/physics/PhysicsWorld.h"

namespace engine {

namespace {
PhysicsWorld* World() {
  return Engine::hasCurrent() ? Engine::current().FindSystem<PhysicsWorld>() : nullptr;
}
}  // namespace

bool Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit,
                      float maxDistance, bool includeTriggers) {
  hit = RaycastHit{};
  PhysicsWorld* world = World();
  return world && world->Raycast(origin, direction, hit, maxDistance, includeTriggers);
}

glm::vec3 Physics::gravity() {
  PhysicsWorld* world = World();
  return world ? world->gravity() : glm::vec3(0.f, -9.81f, 0.f);
}

void Physics::set_gravity(const glm::vec3& g) {
  if (PhysicsWorld* world = World()) world->set_gravity(g);
}

}  // namespace engine
