/*
 * Forwards presses on a HUD ring to the drag point it stands for. The point is looked up once, on
 * the press, and kept until release, so a drag stays with it wherever the finger goes.
 */
#include "gameplay/HandleGrip.h"

#include "core/GameManager.h"
#include "core/LevelController.h"
#include "gameplay/PlayerMovement.h"
#include "gameplay/PointMovement.h"
#include "platform/objects/GameObject.h"
#include "platform/ui/Image.h"

// Null when there is no level, no Image on this object or no active point showing it; the press is
// then ignored.
PointMovement* HandleGrip::Owner() const {
  LevelController* level = GameManager::Instance()->levelController();
  const engine::Image* ring = GetComponent<engine::Image>();
  if (!level || !ring) return nullptr;
  for (const auto& character : level->playerMovements) {
    const PlayerMovement* player = character.get();
    if (!player) continue;
    for (const auto& ref : player->movingPoints) {
      PointMovement* point = ref.get();
      if (point && point->boneImage.get() == ring && point->gameObject().activeInHierarchy()) {
        return point;
      }
    }
  }
  return nullptr;
}

void HandleGrip::OnPointerDown(engine::PointerEventData& /*event*/) {
  held_ = Owner();
  if (PointMovement* point = held_.get()) point->OnMouseDown();
}

void HandleGrip::OnDrag(engine::PointerEventData& /*event*/) {
  if (PointMovement* point = held_.get()) point->OnMouseDrag();
}

void HandleGrip::OnPointerUp(engine::PointerEventData& /*event*/) {
  PointMovement* point = held_.get();
  // Cleared before the call, so nothing that OnMouseUp sets off finds the point still held.
  held_ = {};
  if (point) point->OnMouseUp();
}
