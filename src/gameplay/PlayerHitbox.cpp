/*
 * Turns a wall contact on a body volume into a hit mark on the HUD and a fall of the figure that
 * owns it. The owner is found anew at each contact by walking up the parents.
 */
#include "gameplay/PlayerHitbox.h"

#include <glm/glm.hpp>

#include "core/GameManager.h"
#include "core/GameplayHud.h"
#include "core/Vexo.h"
#include "gameplay/PlayerMovement.h"
#include "platform/objects/GameObject.h"
#include "platform/objects/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"

void PlayerHitbox::OnCollisionEnter(const engine::Collision& collision) {
  if (!collision.collider || !collision.collider->CompareTag(kWallTag)) return;
  // A collision may carry no contact points; the wall part's own position then marks the hit.
  glm::vec3 point = collision.contacts.empty() ? collision.collider->transform().position()
                                               : collision.contacts[0].point;
  if (GameplayHud* hud = GameManager::Instance()->hud()) hud->SpawnHit(point);

  // The figure that was struck falls; a figure already down ignores further contacts.
  if (PlayerMovement* owner = Owner()) owner->OnGameOver();
}

PlayerMovement* PlayerHitbox::Owner() {
  for (engine::GameObject* o = &gameObject(); o; o = o->parent()) {
    if (PlayerMovement* player = o->GetComponent<PlayerMovement>()) return player;
  }
  // Contacts can repeat, so each volume warns once. The caller skips the fall on null, though the
  // hit mark has already been requested.
  if (!warnedNoOwner_) {
    warnedNoOwner_ = true;
    Vexo::LogWarning(gameObject().name() + ": a body volume that belongs to no character");
  }
  return nullptr;
}
