/*
 * Throws the figure along the current wall's way as soon as it starts. The wall's velocity gives
 * direction and speed, lift and spin are added, and the child rigidbodies share the result
 * according to their height.
 */
#include "gameplay/RagdollKick.h"

#include <algorithm>

#include "core/GameManager.h"
#include "core/LevelController.h"
#include "gameplay/StageMovement.h"
#include "gameplay/WallMovement.h"
#include "platform/assets/FieldCodec.h"
#include "platform/objects/GameObject.h"
#include "platform/objects/Transform.h"
#include "platform/physics/Rigidbody.h"

void RagdollKick::Reflect(engine::FieldList<RagdollKick>& f) {
  f.Field("minSpeed", &RagdollKick::minSpeed)
      .Field("maxSpeed", &RagdollKick::maxSpeed)
      .Field("lift", &RagdollKick::lift)
      .Field("tumble", &RagdollKick::tumble);
}

glm::vec3 RagdollKick::WallVelocity() {
  GameManager* game = GameManager::Instance();
  LevelController* level = game ? game->levelController() : nullptr;
  StageMovement* stage = level ? level->stageMovement.get() : nullptr;
  if (!stage) return glm::vec3(0.f);
  // A negative index falls back to the first wall, while one past the last wall finds none and
  // gives zero velocity.
  const auto index = static_cast<size_t>(std::max(stage->currentWall, 0));
  WallMovement* wall =
      index < stage->wallMovements.size() ? stage->wallMovements[index].get() : nullptr;
  if (!wall) return glm::vec3(0.f);
  return wall->transform().forward() * wall->wallSpeed;
}

void RagdollKick::Start() {
  glm::vec3 wall = WallVelocity();
  glm::vec3 way = glm::length(wall) > 1e-4f ? glm::normalize(wall) : glm::vec3(0.f, 0.f, -1.f);
  // A missing or standing wall still throws the figure, at minSpeed toward -z.
  const float speed = std::clamp(glm::length(wall), minSpeed, maxSpeed);
  const glm::vec3 velocity = way * speed + glm::vec3(0.f, lift, 0.f);
  // Tipped about the axis across the wall's way, top first, as a push at the chest would.
  const glm::vec3 axis = glm::cross(glm::vec3(0.f, 1.f, 0.f), way);
  // For a way of (0, 0, -1) the axis is (-1, 0, 0).
  const glm::vec3 spin = axis * glm::radians(tumble);
  for (engine::Rigidbody* body : gameObject().GetComponentsInChildren<engine::Rigidbody>()) {
    // Higher parts fly faster, so the figure turns over as a whole.
    const float height = std::clamp(body->transform().position().y, 0.f, 2.f);
    // The factor runs from 0.6 at height 0 to 1.4 at height 2 and above; at height 1 the velocity
    // is unchanged.
    body->set_velocity(velocity * (0.6f + 0.4f * height));
    body->set_angularVelocity(spin);
  }
}
