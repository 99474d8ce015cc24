#include "gameplay/WallPass.h"

#include "core/GameManager.h"
#include "gameplay/EffectSound.h"
#include "platform/assets/FieldCodec.h"
#include "platform/objects/Transform.h"
#include "platform/physics/Collider.h"
#include "presentation/ParticleManager.h"

void WallPass::Reflect(engine::FieldList<WallPass>& f) {
  f.Field("effect", &WallPass::effect).Field("sound", &WallPass::sound);
}

void WallPass::OnTriggerEnter(engine::Collider& other) {
  if (!other.CompareTag(kCheckTag)) return;
  // The wall's own mover has judged the pose on this same contact: a game still on, or just
  // won, means the pose fitted.
  GameManager* game = GameManager::Instance();
  if (!game || !(game->IsGameplay || game->IsVictory)) return;
  if (ParticleManager* particles = ParticleManager::Instance()) {
    glm::vec3 at = transform().position();
    particles->StartParticle(effect, at, 1.5f);
  }
  PlayEffectSound(sound);
}
