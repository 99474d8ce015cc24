#pragma once

#include <glm/glm.hpp>

#include "platform/objects/Component.h"
#include "platform/objects/FieldList.h"

// On the knocked-down figure: its bodies start with the striking wall's momentum, so the
// figure is thrown back by the wall instead of crumpling where it stood.
class RagdollKick : public engine::Component {
 public:
  // Speeds in metres per second: at least `minSpeed` along the wall's way, at most `maxSpeed`,
  // plus `lift` upward; `tumble` degrees per second tipping the figure over backward.
  float minSpeed = 1.4f;
  float maxSpeed = 2.4f;
  float lift = 0.9f;
  float tumble = 140.f;

  void Start() override;

  static void Reflect(engine::FieldList<RagdollKick>& f);

  // The current wall's velocity, or none when no wall is coming.
  static glm::vec3 WallVelocity();
};
