#include "gameplay/PlayerHitbox.h"

#include <glm/glm.hpp>

#include "core/GameManager.h"
#include "core/LevelController.h"
#include "gameplay/PlayerMovement.h"
#include "platform/objects/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "screens/UIGameplay.h"
#include "screens/UIManager.h"

void PlayerHitbox::OnCollisionEnter(const engine::Collision& collision) {
  if (!collision.collider || !collision.collider->CompareTag(kWallTag)) return;
  glm::vec3 point = collision.contacts.empty() ? collision.collider->transform().position()
                                               : collision.contacts[0].point;
  UIManager* ui = UIManager::Instance();
  if (UIGameplay* hud = ui ? ui->uiGameplay.get() : nullptr) hud->SpawnHit(point);

  // Whichever figure was touched, the first one still standing falls.
  LevelController* level = GameManager::Instance()->levelController();
  if (!level) return;
  for (const auto& ref : level->playerMovements) {
    PlayerMovement* player = ref.get();
    if (player && !player->isDead) {
      player->OnGameOver();
      break;
    }
  }
}
