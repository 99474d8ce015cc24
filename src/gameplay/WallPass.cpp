#include "gameplay/WallPass.h"

#include "core/GameManager.h"
#include "core/GameplayHud.h"
#include "gameplay/EffectSound.h"
#include "gameplay/TargetPop.h"
#include "gameplay/WallHitbox.h"
#include "platform/assets/FieldCodec.h"
#include "platform/objects/GameObject.h"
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
  if (EveryTargetFilled()) {
    if (GameplayHud* hud = game->hud()) hud->ShowPerfect();
  }
}

bool WallPass::EveryTargetFilled() const {
  // The judged wall is on its way out with all its children, so each target's own pop says
  // whether the body filled it.
  for (WallHitbox* target : gameObject().GetComponentsInChildren<WallHitbox>()) {
    const TargetPop* pop = target->GetComponent<TargetPop>();
    if (!pop || !pop->popped()) return false;
  }
  return true;
}
