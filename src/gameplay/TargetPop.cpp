/*
 * Plays a burst and a sound the first time a player-tagged collider enters the target during play,
 * and keeps a flag that WallPass reads to decide on a perfect pass.
 */
#include "gameplay/TargetPop.h"

#include "core/GameManager.h"
#include "gameplay/EffectSound.h"
#include "platform/assets/FieldCodec.h"
#include "platform/objects/Transform.h"
#include "platform/physics/Collider.h"
#include "presentation/ParticleManager.h"

void TargetPop::Reflect(engine::FieldList<TargetPop>& f) {
  f.Field("effect", &TargetPop::effect).Field("sound", &TargetPop::sound);
}

void TargetPop::OnTriggerEnter(engine::Collider& other) {
  if (popped_ || !other.CompareTag(kPlayerTag)) return;
  GameManager* game = GameManager::Instance();
  if (!game || !game->IsGameplay) return;
  // Contacts outside play return before this line and leave the target able to pop later.
  popped_ = true;
  if (ParticleManager* particles = ParticleManager::Instance()) {
    particles->StartParticle(effect, transform().position(), 1.f);
  }
  PlayEffectSound(sound);
}
