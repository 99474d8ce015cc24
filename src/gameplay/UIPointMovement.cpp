/*
 * Lets a screen handle drive a PointMovement. Pointer-down frees the point from its bone and
 * records the depth, a drag moves the handle and places the point at the linked rectangle's spot
 * in the world, and pointer-up returns point and handle to the bone, except for an ALL point. The
 * level's characters are all marked as moving during the press, so their idle points follow their
 * bones.
 */
#include "gameplay/UIPointMovement.h"

#include <glm/glm.hpp>

#include "core/GameManager.h"
#include "core/LevelController.h"
#include "core/Vexo.h"
#include "gameplay/PlayerMovement.h"
#include "gameplay/PointMovement.h"
#include "platform/assets/FieldCodec.h"
#include "platform/objects/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/ui/RectTransform.h"

void UIPointMovement::Reflect(engine::FieldList<UIPointMovement>& f) {
  f.Field("point", &UIPointMovement::point).Field("rectTransform", &UIPointMovement::rectTransform);
}

void UIPointMovement::SetEveryoneMoving(bool moving) {
  LevelController* level = GameManager::Instance()->levelController();
  if (!level) return;
  for (const auto& ref : level->playerMovements) {
    if (PlayerMovement* player = ref.get()) player->isMoving = moving;
  }
}

void UIPointMovement::OnPointerDown(engine::PointerEventData& /*event*/) {
  PointMovement* p = point.get();
  if (!p) return;
  p->isFollowBone = false;
  SetEveryoneMoving(true);
  engine::Camera* cam = engine::Camera::main();
  if (!cam) return;
  p->zCoord = cam->WorldToScreenPoint(transform().position()).z;
  engine::GameObject* bone = p->boneObject.get();
  glm::vec3 from =
      p->moveType == MOVE_TYPE::ALL && bone ? bone->transform().position() : transform().position();
  // Needs the zCoord set above, since GetMouseWorldPos projects the pointer at that depth.
  p->offset = from - p->GetMouseWorldPos();
}

void UIPointMovement::OnDrag(engine::PointerEventData& event) {
  Vexo::Log("haha");
  transform().set_position({event.position.x, event.position.y, 0.f});
  PointMovement* p = point.get();
  engine::Camera* cam = engine::Camera::main();
  engine::RectTransform* rect = rectTransform.get();
  if (!p || !cam || !rect) return;
  p->transform().set_position(cam->ScreenToWorldPoint(rect->position()));
  // This path bypasses OnMouseDrag, so the head's limit has to be applied here as well.
  p->ClampHeadTilt();
}

void UIPointMovement::OnPointerUp(engine::PointerEventData& /*event*/) {
  PointMovement* p = point.get();
  if (!p) return;
  p->isFollowBone = true;
  SetEveryoneMoving(false);
  // An ALL point and its handle stay where the drag left them.
  if (p->moveType == MOVE_TYPE::ALL) return;
  engine::GameObject* bone = p->boneObject.get();
  if (!bone) return;
  p->transform().set_position(bone->transform().position());
  if (engine::Camera* cam = engine::Camera::main()) {
    transform().set_position(cam->WorldToScreenPoint(bone->transform().position()));
  }
}
