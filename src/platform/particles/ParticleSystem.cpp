#include "platform/particles/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>
#include <sstream>
#include <string>

#include "platform/assets/FieldCodec.h"
#include "platform/assets/Objects.h"
#include "platform/objects/Engine.h"
#include "platform/objects/EngineObjectList.h"
#include "platform/objects/GameObject.h"
#include "platform/objects/Time.h"
#include "platform/objects/Transform.h"

namespace engine {

namespace {
// A cycle shorter than a frame still runs every one of its passes' bursts, up to this many.
constexpr int kMaxCyclesPerStep = 100;
}  // namespace

ParticleSystem::ParticleSystem() : list_(&EngineObjectList<ParticleSystem>::Of(Engine::current())) {
  list_->Add(this);
}

ParticleSystem::~ParticleSystem() {
  list_->Remove(this);
}

const std::vector<ParticleSystem*>& ParticleSystem::all() {
  return EngineObjectList<ParticleSystem>::Of(Engine::current()).items();
}

void ParticleSystem::Play() {
  if (playing_) return;
  Capacity();
  playing_ = true;
  emitting_ = true;
  stopActionPending_ = true;
  time_ = 0;
  rateCarry_ = 0;
  cycleStart_ = true;
}

void ParticleSystem::Stop() {
  playing_ = false;
  emitting_ = false;
}

void ParticleSystem::Clear() {
  particles_.clear();
}

void ParticleSystem::Emit(int count) {
  Capacity();
  Spawn(count);
}

void ParticleSystem::OnEnable() {
  Capacity();
  if (playOnAwake) Play();
}

void ParticleSystem::OnDisable() {
  Stop();
  Clear();
  // Switching an effect off is not its end: no stop action.
  stopActionPending_ = false;
}

void ParticleSystem::Update() {
  Simulate(Time::deltaTime());
}

float ParticleSystem::Checked(float value, Warning warning, const char* field) {
  if (value >= 0) return value;
  if (!(warned_ & warning)) {
    warned_ |= warning;
    std::ostringstream text;
    text << "ParticleSystem on \"" << gameObject().path() << "\": " << field << " " << value
         << " is negative; using 0";
    Engine::current().log().Warning(text.str());
  }
  return 0;
}

int ParticleSystem::Capacity() {
  int cap = maxParticles;
  if (cap < 0 || cap > kParticleLimit) {
    if (!(warned_ & kBadMaxParticles)) {
      warned_ |= kBadMaxParticles;
      Engine::current().log().Warning("ParticleSystem on \"" + gameObject().path() +
                                      "\": maxParticles " + std::to_string(cap) +
                                      " is outside 0.." + std::to_string(kParticleLimit));
    }
    cap = std::clamp(cap, 0, kParticleLimit);
  }
  // Grows only when maxParticles is raised; never in a steady frame.
  if (particles_.capacity() < static_cast<size_t>(cap)) {
    particles_.reserve(static_cast<size_t>(cap));
  }
  if (particles_.size() > static_cast<size_t>(cap)) particles_.resize(static_cast<size_t>(cap));
  return cap;
}

void ParticleSystem::Simulate(float dt) {
  if (!(dt > 0)) dt = 0;  // also NaN
  Capacity();
  Age(dt);
  if (emitting_) EmitOver(dt);
  if (!emitting_ && particles_.empty()) {
    playing_ = false;
    if (stopActionPending_) {
      stopActionPending_ = false;
      if (stopAction == ParticleStopAction::Destroy) Destroy(&gameObject());
    }
  }
}

void ParticleSystem::Age(float dt) {
  const glm::vec3 gravity(0.f, -kGravity * gravityModifier * dt, 0.f);
  const float baseSize = Checked(startSize, kNegativeSize, "startSize");
  // Compacted in place, keeping birth order, so the renderer's draw order is stable.
  size_t kept = 0;
  for (size_t i = 0; i < particles_.size(); ++i) {
    Particle p = particles_[i];
    p.age += dt;
    if (p.age >= p.lifetime) continue;
    p.velocity += gravity;
    p.position += p.velocity * dt;
    p.rotation += p.spin * dt;
    float f = p.age / p.lifetime;
    p.size = baseSize * glm::mix(sizeOverLifetime.x, sizeOverLifetime.y, f);
    p.color = glm::mix(startColor, endColor, f);
    particles_[kept++] = p;
  }
  particles_.resize(kept);
}

void ParticleSystem::EmitOver(double dt) {
  const double length = Checked(duration, kNegativeDuration, "duration");
  const double rate = Checked(rateOverTime, kNegativeRate, "rateOverTime");
  const int cap = Capacity();
  double from = time_;
  double remaining = dt;
  for (int cycle = 0;; ++cycle) {
    const double to = std::min(from + remaining, length);
    for (const ParticleBurst& b : bursts) {
      bool after = cycleStart_ ? b.time >= from : b.time > from;
      if (after && b.time <= to) Spawn(b.count);
    }
    cycleStart_ = false;
    rateCarry_ += rate * (to - from);
    double whole = std::floor(rateCarry_);
    rateCarry_ -= whole;
    Spawn(whole > cap ? cap : static_cast<int>(whole));
    remaining -= to - from;
    if (to < length) {
      time_ = to;
      return;
    }
    // The cycle is over.
    if (!loop || length <= 0) {
      time_ = length;
      emitting_ = false;
      return;
    }
    from = 0;
    cycleStart_ = true;
    if (cycle + 1 >= kMaxCyclesPerStep) remaining = std::fmod(remaining, length);
  }
}

void ParticleSystem::Spawn(int count) {
  if (count <= 0) return;
  const int cap = std::clamp(static_cast<int>(maxParticles), 0, kParticleLimit);
  const float lifetime = Checked(startLifetime, kNegativeLifetime, "startLifetime");
  const float size = Checked(startSize, kNegativeSize, "startSize");
  const Transform& t = transform();
  const glm::vec3 origin = t.position();
  const glm::quat rotation = t.rotation();
  const float cosSpread = std::cos(glm::radians(std::min(static_cast<float>(spreadAngle), 180.f)));
  RandomSource& random = Engine::current().random();
  for (int i = 0; i < count && particles_.size() < static_cast<size_t>(cap); ++i) {
    // Uniform over the cap of the unit sphere inside the cone.
    float cosTheta = random.Range(cosSpread, 1.f);
    float phi = random.Range(0.f, glm::two_pi<float>());
    float sinTheta = std::sqrt(std::max(0.f, 1.f - cosTheta * cosTheta));
    glm::vec3 local(sinTheta * std::cos(phi), sinTheta * std::sin(phi), cosTheta);
    Particle p;
    p.position = origin;
    p.velocity = rotation * local * startSpeed;
    p.lifetime = lifetime;
    p.size = size * sizeOverLifetime.x;
    p.color = startColor;
    p.spin = random.Range(spin.x, spin.y);
    particles_.push_back(p);
  }
}

void ParticleSystem::Reflect(FieldList<ParticleSystem>& f) {
  f.Field("duration", &ParticleSystem::duration)
      .Field("loop", &ParticleSystem::loop)
      .Field("playOnAwake", &ParticleSystem::playOnAwake)
      .Field("startLifetime", &ParticleSystem::startLifetime)
      .Field("startSpeed", &ParticleSystem::startSpeed)
      .Field("startSize", &ParticleSystem::startSize)
      .Field("sizeOverLifetime", &ParticleSystem::sizeOverLifetime)
      .Field("startColor", &ParticleSystem::startColor)
      .Field("endColor", &ParticleSystem::endColor)
      .Field("spin", &ParticleSystem::spin)
      .Field("spreadAngle", &ParticleSystem::spreadAngle)
      .Field("gravityModifier", &ParticleSystem::gravityModifier)
      .Field("rateOverTime", &ParticleSystem::rateOverTime)
      .Field("bursts", &ParticleSystem::bursts)
      .Field("maxParticles", &ParticleSystem::maxParticles)
      .Field("stopAction", &ParticleSystem::stopAction);
}

}  // namespace engine
