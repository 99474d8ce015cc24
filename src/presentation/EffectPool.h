#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <map>
#include <string>
#include <vector>

#include "platform/objects/Ref.h"

namespace engine {
class GameObject;
class Template;
class Transform;
}  // namespace engine

// Particle effects kept for reuse. An effect whose time is up goes back here, inactive, instead
// of being destroyed, and the next burst of the same effect takes it: a burst in play costs an
// activation, not a build from the template. A taken effect is placed, walked and started as a
// freshly built one would be, and its particle systems start from nothing, so it plays the same
// particles. Only effects made of particle systems that leave their objects alone are kept;
// any other is built and destroyed as before.
class EffectPool {
 public:
  // Kept effects wait under `owner`, out of sight; they go with it.
  explicit EffectPool(engine::GameObject& owner);
  EffectPool(const EffectPool&) = delete;
  EffectPool& operator=(const EffectPool&) = delete;

  // Builds effects of `path` until `count` wait, so that play finds them ready.
  void Prebuild(const std::string& path, const engine::Template& source, int count);
  // A kept effect of `path` under `parent` (top level when null), active and at its template's
  // own local placement, or a newly built one when none waits. Null when it cannot be built.
  engine::GameObject* Take(const std::string& path, const engine::Template& source,
                           engine::Transform* parent);
  // The effect of `path` that Take gave has had its time: kept for the next burst when it can
  // be, destroyed otherwise. One already going (with its parent) is left to go.
  void Give(engine::GameObject& effect, const std::string& path);

  size_t waiting(const std::string& path) const;

 private:
  struct Kind {
    // Set by the first one built: whether effects of this kind can be kept, and its placement.
    bool known = false;
    bool keepable = false;
    glm::vec3 position{0.f};
    glm::quat rotation{1.f, 0.f, 0.f, 0.f};
    glm::vec3 scale{1.f};
    std::vector<engine::Ref<engine::GameObject>> waiting;
  };
  engine::GameObject* Build(const engine::Template& source, Kind& kind);
  static engine::GameObject* Waiting(Kind& kind);
  static bool Keepable(const engine::GameObject& effect);
  engine::Transform* holder();

  engine::Ref<engine::GameObject> owner_;
  engine::Ref<engine::GameObject> holder_;
  std::map<std::string, Kind> kinds_;
};
