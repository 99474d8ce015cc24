/*
 * Removes touched targets; those left over can fail StageMovement's pose check.
 */
#include "gameplay/WallHitbox.h"

#include "platform/assets/Objects.h"
#include "platform/physics/Collider.h"

void WallHitbox::OnTriggerEnter(engine::Collider& other) {
  if (other.CompareTag(kPlayerTag)) engine::Destroy(&gameObject());
}
