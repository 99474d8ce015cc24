#pragma once

#include <glm/glm.hpp>
#include <utility>

#include "platform/objects/FieldList.h"

namespace engine {

// One live particle of a ParticleSystem, in world space.
struct Particle {
  glm::vec3 position{0.f};
  glm::vec3 velocity{0.f};
  float age = 0;
  float lifetime = 0;
  float size = 1;
  glm::vec4 color{1.f};
  float rotation = 0;  // degrees about the camera axis
  float spin = 0;      // degrees per second
};

// `count` particles at once, `time` seconds into each cycle. In a template:
// {"time": 0, "count": 20}.
struct ParticleBurst {
  float time = 0;
  int count = 0;
};

// What a system does once it has stopped emitting and its last particle has died.
enum class ParticleStopAction { None, Destroy };

template <>
struct EnumNames<ParticleStopAction> {
  static constexpr bool defined = true;
  static constexpr std::pair<const char*, ParticleStopAction> values[] = {
      {"None", ParticleStopAction::None}, {"Destroy", ParticleStopAction::Destroy}};
};

template <>
struct FieldCodec<ParticleBurst> {
  static bool Read(const nlohmann::json& j, ParticleBurst& out, ReadContext& ctx);
};

}  // namespace engine
