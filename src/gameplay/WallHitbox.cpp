#include "gameplay/WallHitbox.h"

#include "platform/Collider.h"
#include "platform/Objects.h"

void WallHitbox::OnTriggerEnter(engine::Collider& other) {
  if (other.CompareTag(kPlayerTag)) engine::Destroy(&gameObject());
}
