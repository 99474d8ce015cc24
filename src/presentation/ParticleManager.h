#pragma once

#include <array>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>

#include "core/SingletonComponent.h"
#include "platform/objects/Ref.h"
#include "platform/routines/Routine.h"
#include "presentation/PreLoader.h"

namespace engine {
class Transform;
}

// Shows particle effects by name: loads the effect's template, places it, and destroys it
// after its lifetime (a lifetime of 0 leaves it for good). Fire and forget.
class ParticleManager : public SingletonComponent<ParticleManager> {
 public:
  static constexpr const char* kTypeName = "ParticleManager";

  void StartParticle(std::string obj, glm::vec3 pos, glm::quat rot, float time);
  void StartParticle(std::string obj, glm::vec3 pos, float time);
  void StartParticle(std::string obj, glm::vec3 pos, float time, engine::Transform* parent);
  void StartParticle(std::string obj, float time, engine::Transform* parent);

  engine::Routine _StartParticle(std::string obj, glm::vec3 pos, glm::quat rot, float time);
  engine::Routine _StartParticle(std::string obj, glm::vec3 pos, float time);
  engine::Routine _StartParticle(std::string obj, glm::vec3 pos, float time,
                                 engine::Transform* parent);
  engine::Routine _StartParticle(std::string obj, float time, engine::Transform* parent);

  // The manager and every effect's template, made and loaded at start-up and kept: the first
  // burst in play would otherwise search the scene and read and parse a file in its frame.
  static constexpr std::array<const char*, 6> kEffects = {
      "BeamupCloudYellow", "ConfettiCannon", "ConfettiExplosion", "Hit", "TargetPop", "WallPass"};
  static void Preload();

  // The parented template load without its warning and without an active flag. A parent that
  // is destroyed before the template arrives gets no effect: it would outlive its owner.
  static engine::Routine LoadParticle(std::string path, PreLoader::ObjectAction act,
                                      engine::Transform* parent);

 private:
  enum class Placement { PositionRotation, Position, ParentedPosition, Parented };
  static engine::Routine Effect(std::string obj, glm::vec3 pos, glm::quat rot, float time,
                                bool parented, engine::Ref<engine::Transform> parent,
                                Placement placement);
  static engine::Routine Load(std::string path, PreLoader::ObjectAction act, bool parented,
                              engine::Ref<engine::Transform> parent);
};
