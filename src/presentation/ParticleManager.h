#pragma once

#include <array>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>
#include <utility>

#include "core/SingletonComponent.h"
#include "platform/objects/Ref.h"
#include "platform/routines/Routine.h"
#include "presentation/EffectPool.h"
#include "presentation/PreLoader.h"

namespace engine {
class Transform;
}

// Shows particle effects by name: loads the effect's template, places it, and puts it away
// after its lifetime (a lifetime of 0 leaves it for good). Fire and forget. An effect put away
// waits, switched off, for the next burst of its kind.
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
  // Effects of play built at start-up and kept ready, with how many of each: every target of a
  // wall of two figures, and the passes of two walls, can burst at once without a build.
  static constexpr std::array<std::pair<const char*, int>, 2> kPrebuilt = {
      {{"TargetPop", 10}, {"WallPass", 2}}};
  EffectPool& pool();

  // The parented template load without its warning and without an active flag. A parent that
  // is destroyed before the template arrives gets no effect: it would outlive its owner.
  static engine::Routine LoadParticle(std::string path, PreLoader::ObjectAction act,
                                      engine::Transform* parent);

 private:
  enum class Placement { PositionRotation, Position, ParentedPosition, Parented };
  static engine::Routine Effect(engine::Ref<ParticleManager> self, std::string obj, glm::vec3 pos,
                                glm::quat rot, float time, bool parented,
                                engine::Ref<engine::Transform> parent, Placement placement);
  // Load's kept form: the effect is taken from the manager's pool.
  static engine::Routine Take(engine::Ref<ParticleManager> self, std::string path,
                              engine::Ref<engine::GameObject>& out, bool parented,
                              engine::Ref<engine::Transform> parent);
  static engine::Routine Load(std::string path, PreLoader::ObjectAction act, bool parented,
                              engine::Ref<engine::Transform> parent);

  std::unique_ptr<EffectPool> pool_;
};
