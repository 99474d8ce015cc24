#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <span>
#include <vector>

#include "platform/assets/NonNegative.h"
#include "platform/objects/Component.h"
#include "platform/objects/FieldList.h"
#include "platform/particles/Particle.h"

namespace engine {

template <class T>
class EngineObjectList;

// Emits particles from its object's position into a cone around the object's local +Z
// (forward), `spreadAngle` degrees from that axis (0 a thin jet, 90 a hemisphere, 180 every
// way). Particles live in world space: moving the emitter leaves the ones already out where
// they are. Simulated in Update with the scaled frame time and the engine's seeded random, so
// a run repeats exactly. The pool is sized once (maxParticles); a frame allocates nothing.
//
// A cycle lasts `duration` seconds: bursts fire at their times in it, and `rateOverTime`
// particles per second stream out. A looping system starts the next cycle; a one-shot one stops
// emitting, and once its last particle has died it stops playing and applies `stopAction`.
class ParticleSystem : public Component {
 public:
  static constexpr const char* kTypeName = "ParticleSystem";

  // Whatever maxParticles says, no system holds more than this.
  static constexpr int kParticleLimit = 10000;
  // Acceleration of a gravity modifier of 1, straight down in world space.
  static constexpr float kGravity = 9.81f;

  NonNegative<float> duration = 1.f;
  bool loop = true;
  bool playOnAwake = true;
  NonNegative<float> startLifetime = 1.f;
  float startSpeed = 5.f;
  NonNegative<float> startSize = 1.f;
  // Size multiplier at birth and at death.
  glm::vec2 sizeOverLifetime{1.f, 1.f};
  // Colour at birth and at death.
  glm::vec4 startColor{1.f};
  glm::vec4 endColor{1.f};
  // Spin range in degrees per second; each particle draws its own.
  glm::vec2 spin{0.f, 0.f};
  NonNegative<float> spreadAngle = 25.f;
  float gravityModifier = 0.f;
  NonNegative<float> rateOverTime = 10.f;
  std::vector<ParticleBurst> bursts;
  NonNegative<int> maxParticles = 200;
  ParticleStopAction stopAction = ParticleStopAction::None;

  ParticleSystem();
  ~ParticleSystem() override;
  ParticleSystem(const ParticleSystem&) = delete;
  ParticleSystem& operator=(const ParticleSystem&) = delete;

  // Every particle system of the running engine, in the order they were made.
  static const std::vector<ParticleSystem*>& all();

  static void Reflect(FieldList<ParticleSystem>& f);

  // Starts a cycle from its beginning; does nothing while already playing.
  void Play();
  // Stops emitting at once; particles already out live out their lifetimes.
  void Stop();
  // Removes every live particle.
  void Clear();
  // Spawns `count` particles now, up to the cap.
  void Emit(int count);
  // Advances the system by `dt` seconds; Update calls this every frame.
  void Simulate(float dt);

  // From Play until Stop, or for a one-shot until its last particle has died.
  bool isPlaying() const { return playing_; }
  bool isEmitting() const { return emitting_; }
  int particleCount() const { return static_cast<int>(particles_.size()); }
  // Live particles, oldest first, for the renderer.
  std::span<const Particle> particles() const { return particles_; }

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  enum Warning : uint32_t {
    kNegativeDuration = 1,
    kNegativeLifetime = 2,
    kNegativeSize = 4,
    kNegativeRate = 8,
    kBadMaxParticles = 16,
  };

  int Capacity();
  float Checked(float value, Warning warning, const char* field);
  void Age(float dt);
  void EmitOver(double dt);
  void Spawn(int count);

  EngineObjectList<ParticleSystem>* list_;
  std::vector<Particle> particles_;
  double time_ = 0;
  double rateCarry_ = 0;
  bool cycleStart_ = true;
  bool playing_ = false;
  bool emitting_ = false;
  bool stopActionPending_ = false;
  uint32_t warned_ = 0;
};

}  // namespace engine
