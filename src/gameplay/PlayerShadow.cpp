/*
 * Copies a character's current bone pose onto the shadow's own bones in each frame of play,
 * flattened to the shadow's depth, and switches the shadow off once it has come close enough to
 * the character.
 */
#include "gameplay/PlayerShadow.h"

#include <algorithm>
#include <glm/glm.hpp>

#include "core/GameManager.h"
#include "gameplay/PlayerMovement.h"
#include "platform/assets/FieldCodec.h"
#include "platform/objects/GameObject.h"
#include "platform/objects/Transform.h"

void PlayerShadow::Reflect(engine::FieldList<PlayerShadow>& f) {
  f.Field("bones", &PlayerShadow::bones).Field("assignedPlayer", &PlayerShadow::assignedPlayer);
}

void PlayerShadow::ShadowInit() {
  // An unpaired shadow has no pose to copy.
  PlayerMovement* player = assignedPlayer.get();
  if (!player) return;
  const float z = transform().position().z;
  // Bones pair up by index, so both lists must keep the same order. The shorter list sets the
  // count, and surplus bones keep the pose they have.
  const size_t count = std::min(bones.size(), player->current.size());
  for (size_t i = 0; i < count; ++i) {
    engine::Transform* bone = bones[i].get();
    engine::Transform* from = player->current[i].get();
    if (!bone || !from) continue;
    glm::vec3 p = from->position();
    bone->set_position({p.x, p.y, z});
    bone->set_rotation(from->rotation());
  }
}

void PlayerShadow::Update() {
  if (!GameManager::Instance()->IsGameplay) return;
  if (transform().position().z > kHideAtZ) {
    ShadowInit();
  } else {
    gameObject().SetActive(false);
  }
}
