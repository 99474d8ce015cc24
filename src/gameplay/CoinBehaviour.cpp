/*
 * Spins a coin about its enabled axes and, when a player-tagged collider enters it, replaces it
 * with a particle burst. Start settles the direction once, and Update then applies the signed
 * speed.
 */
#include "gameplay/CoinBehaviour.h"

#include <glm/glm.hpp>

#include "platform/assets/FieldCodec.h"
#include "platform/assets/Objects.h"
#include "platform/objects/Time.h"
#include "platform/objects/Transform.h"
#include "platform/physics/Collider.h"
#include "presentation/ParticleManager.h"

void CoinBehaviour::Reflect(engine::FieldList<CoinBehaviour>& f) {
  f.Field("isRotate", &CoinBehaviour::isRotate)
      .Field("Xaxis", &CoinBehaviour::Xaxis)
      .Field("Yaxis", &CoinBehaviour::Yaxis)
      .Field("Zaxis", &CoinBehaviour::Zaxis)
      .Field("m_RotationPower", &CoinBehaviour::m_RotationPower)
      .Field("m_OtherDirection", &CoinBehaviour::m_OtherDirection);
}

void CoinBehaviour::Start() {
  // The sign is flipped in the field itself, so a second run would turn the coin back the other
  // way.
  if (m_OtherDirection) m_RotationPower = -m_RotationPower;
}

void CoinBehaviour::Update() {
  if (!isRotate) return;
  // The power is in degrees per second: at 5, a frame of 0.02 s turns the coin by 0.1 degrees.
  const float degrees = engine::Time::deltaTime() * m_RotationPower;
  if (Xaxis) transform().Rotate({1, 0, 0}, degrees);
  if (Yaxis) transform().Rotate({0, 1, 0}, degrees);
  if (Zaxis) transform().Rotate({0, 0, 1}, degrees);
}

void CoinBehaviour::OnTriggerEnter(engine::Collider& other) {
  // Two body parts may reach the coin in the same step; it bursts once.
  if (!other.CompareTag(kPlayerTag) || gameObject().destroyQueued()) return;
  ParticleManager::Instance()->StartParticle("BeamupCloudYellow", transform().position(), 0.f);
  engine::Destroy(&gameObject());
}
