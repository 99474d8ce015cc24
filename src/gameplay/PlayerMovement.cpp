/*
 * Takes a figure from setup to the end of its level. PlayerInit ties the drag points to HUD
 * markers, and Update then copies the pose from one set of transforms to another while the figure
 * is active. A wall hit ends that by swapping the figure for its ragdoll and reporting a loss,
 * while OnGameFinish blends the bones into a stored pose and, after a win, hands them to the
 * animator.
 */
#include "gameplay/PlayerMovement.h"

#include <algorithm>
#include <glm/glm.hpp>
#include <string>

#include "core/Chronos.h"
#include "core/GameManager.h"
#include "core/GameplayHud.h"
#include "core/LevelController.h"
#include "core/Vexo.h"
#include "gameplay/PlayerShadow.h"
#include "gameplay/PointMovement.h"
#include "platform/animation/Animator.h"
#include "platform/animation/FabrikSolver.h"
#include "platform/animation/Tweens.h"
#include "platform/assets/FieldCodec.h"
#include "platform/objects/GameObject.h"
#include "platform/objects/Transform.h"
#include "platform/ui/Image.h"
#include "presentation/AudioManager.h"
#include "presentation/ParticleManager.h"

void PlayerMovement::Reflect(engine::FieldList<PlayerMovement>& f) {
  f.Field("movingPoints", &PlayerMovement::movingPoints)
      .Field("isDead", &PlayerMovement::isDead)
      .Field("anim", &PlayerMovement::anim)
      .Field("chainSolver", &PlayerMovement::chainSolver)
      .Field("target", &PlayerMovement::target)
      .Field("current", &PlayerMovement::current)
      .Field("animTransform", &PlayerMovement::animTransform)
      .Field("ragdoll", &PlayerMovement::ragdoll)
      .Field("player", &PlayerMovement::player)
      .Field("sweatParticle", &PlayerMovement::sweatParticle)
      .Field("myShadow", &PlayerMovement::myShadow)
      .Field("playerID", &PlayerMovement::playerID);
}

void PlayerMovement::PlayerInit() {
  GameplayHud* hud = GameManager::Instance()->hud();
  const size_t slots = hud ? hud->markerCount() : 0;
  // This only warns; setup goes on with what there is, since the indexes below are checked before
  // use. Seven points trigger it, eight do not.
  if (movingPoints.size() <= kLastHiddenPoint || slots < size_t{2} * kSlotsPerPlayer) {
    Vexo::LogWarning(gameObject().name() + ": " + std::to_string(movingPoints.size()) +
                     " drag points and " + std::to_string(slots) +
                     " HUD markers; a character needs at least 8 and the HUD 20");
  }
  // Without a HUD `slots` is 0, so the lookup gives null before `hud` is touched.
  auto slot = [&](size_t index) -> engine::Image* {
    return index < slots ? hud->marker(index) : nullptr;
  };

  if (playerID == 0 || playerID == 1) {
    // Character 0 uses markers 0 to 9 and character 1 uses 10 to 19, so point 3 of character 1
    // gets marker 13. With another playerID no point is wired, but the hiding below still runs.
    const size_t first = playerID == 0 ? 0 : kSlotsPerPlayer;
    for (size_t i = 0; i < movingPoints.size(); ++i) {
      PointMovement* point = movingPoints[i].get();
      if (!point) continue;
      point->playerMovement = this;
      point->playerShadow = myShadow;
      // Slots past a character's ten would be the other character's markers.
      point->boneImage = i < kSlotsPerPlayer ? slot(first + i) : nullptr;
      point->UpdateBoneImagePosition();
    }
  }
  for (size_t i = kFirstHiddenPoint; i <= kLastHiddenPoint; ++i) {
    if (i < movingPoints.size() && movingPoints[i]) movingPoints[i]->gameObject().SetActive(false);
  }
  // Hides markers 4 to 7 and 14 to 17, so whichever character is set up first covers both, and a
  // second run changes nothing.
  for (size_t i = kFirstHiddenPoint; i <= kLastHiddenPoint; ++i) {
    for (size_t index : {i, i + kSlotsPerPlayer}) {
      if (engine::Image* image = slot(index)) image->gameObject().SetActive(false);
    }
  }
  if (hud && !hud->markerSprites().empty()) {
    // Slots 9 and 19, the last of each character's ten, show the first of the HUD's marker
    // sprites.
    for (size_t index : {size_t{kAltSpriteSlot}, size_t{kAltSpriteSlot + kSlotsPerPlayer}}) {
      if (engine::Image* image = slot(index)) image->set_sprite(hud->markerSprites()[0]);
    }
  }
}

void PlayerMovement::Update() {
  engine::GameObject* figure = player.get();
  // Copying stops once the figure is hidden; otherwise it would drag the fallen ragdoll back to
  // the pose in each frame.
  if (!figure || !figure->activeInHierarchy()) return;
  // The lists are paired by index, so the shorter one sets the count and extra entries are left
  // alone.
  const size_t count = std::min(target.size(), current.size());
  for (size_t i = 0; i < count; ++i) {
    engine::Transform* to = target[i].get();
    engine::Transform* from = current[i].get();
    if (!to || !from) continue;
    to->set_position(from->position());
    to->set_rotation(from->rotation());
  }
}

void PlayerMovement::OnHitWall() {
  // Update has been copying the pose until now, so the ragdoll starts its fall from the figure's
  // last stance.
  if (ragdoll) ragdoll->SetActive(true);
  if (player) player->SetActive(false);
}

void PlayerMovement::OnGameOver() {
  if (isDead) return;
  AudioManager::Instance()->PlaySFX(SFX::WALLHIT);
  // Set before the game is told, so a further contact or a call back into this method stops at the
  // check above and the loss is reported once.
  isDead = true;
  OnHitWall();
  GameManager::Instance()->FinishGame(false);
}

void PlayerMovement::OnGameFinish(bool act) {
  if (sweatParticle) sweatParticle->SetActive(false);
  // The solvers go off before the tweens start, since both would be moving the same limbs.
  for (const auto& solver : chainSolver) {
    if (engine::FabrikSolver* s = solver.get()) s->set_enabled(false);
  }
  const size_t count = std::min(animTransform.size(), current.size());
  for (size_t i = 0; i < count; ++i) {
    engine::Transform* bone = current[i].get();
    engine::Transform* pose = animTransform[i].get();
    if (!bone || !pose) continue;
    // Position and rotation blend over the same 0.2 s, so each bone arrives in place and turned
    // together.
    engine::Tweens::Move(*bone, pose->position(), kBlendSeconds);
    engine::Tweens::Rotate(*bone, pose->eulerAngles(), kBlendSeconds);
  }

  GameManager* game = GameManager::Instance();
  // A lost level ends here, with the bones blending to the pose but no confetti and no animator.
  if (!game->IsVictory) return;
  // `act` decides only on the sound and the particles; the animator starts after a win either way.
  if (act) {
    AudioManager::Instance()->PlaySFX(SFX::CONFETTI);
    LevelController* level = game->levelController();
    engine::Transform* parent = level ? &level->transform() : nullptr;
    ParticleManager* particles = ParticleManager::Instance();
    particles->StartParticle("ConfettiCannon", transform().position() + glm::vec3(1, 0, 0), 0,
                             parent);
    particles->StartParticle("ConfettiCannon", transform().position() + glm::vec3(-1, 0, 0), 0,
                             parent);
    particles->StartParticle("ConfettiExplosion", transform().position() + glm::vec3(0, 3, 0), 0,
                             parent);
  }
  engine::Ref<PlayerMovement> self(this);
  // The wait of 0.3 s outlasts the 0.2 s blend, so the animator takes over after the bones have
  // had time to arrive instead of competing with the tweens.
  Chronos::WaitOnSecond(
      [self] {
        PlayerMovement* me = self.get();
        if (!me) return;  // the level was reloaded in the meantime
        me->transform().set_eulerAngles(glm::vec3(0.f));
        if (engine::Animator* a = me->anim.get()) a->set_enabled(true);
      },
      kCelebrationDelay);
}
