/*
 * Turns pointer presses on a drag point into world movement of that point, or of the whole body
 * for an ALL point. A press stores the depth and the grab offset, each drag adds that offset to
 * the pointer's world place, and a release runs one last drag and solve before the point snaps
 * back. Presses also set flags on the shared PlayerMovement, which every point of that character
 * reads in Update to follow its bone or to keep the feet in range.
 */
#include "gameplay/PointMovement.h"

#include <algorithm>
#include <cmath>

#include "core/GameManager.h"
#include "gameplay/HandleSpread.h"
#include "gameplay/PlayerMovement.h"
#include "gameplay/PlayerShadow.h"
#include "platform/animation/FabrikSolver.h"
#include "platform/assets/FieldCodec.h"
#include "platform/input/Input.h"
#include "platform/objects/GameObject.h"
#include "platform/objects/Transform.h"
#include "platform/render/Camera.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

void PointMovement::Reflect(engine::FieldList<PointMovement>& f) {
  f.Field("offset", &PointMovement::offset)
      .Field("zCoord", &PointMovement::zCoord)
      .Field("boneObject", &PointMovement::boneObject)
      .Field("moveAllBoneObject", &PointMovement::moveAllBoneObject)
      .Field("boneImage", &PointMovement::boneImage)
      .Field("topOfHead", &PointMovement::topOfHead)
      .Field("rectTransform", &PointMovement::rectTransform)
      .Field("minY", &PointMovement::minY)
      .Field("heightLimit", &PointMovement::heightLimit)
      .Field("isFollowBone", &PointMovement::isFollowBone)
      .Field("moveType", &PointMovement::moveType)
      .Field("chainSolver", &PointMovement::chainSolver)
      .Field("playerMovement", &PointMovement::playerMovement)
      .Field("playerShadow", &PointMovement::playerShadow);
}

void PointMovement::Start() {
  // ApplyFootRule compares a raised foot with this x to tell whether it still stands outward of
  // its start.
  initialXPos = transform().position().x;
}

glm::vec3 PointMovement::GetMouseWorldPos() const {
  engine::Camera* cam = engine::Camera::main();
  // Without a camera the point's own place stands in, so a press gives an ordinary point a zero
  // offset and a drag then leaves it where it is.
  if (!cam) return transform().position();
  glm::vec2 mouse = engine::Input::mousePosition();
  return cam->ScreenToWorldPoint({mouse.x, mouse.y, zCoord});
}

void PointMovement::UpdateBoneImagePosition() {
  engine::Camera* cam = engine::Camera::main();
  engine::Image* image = boneImage.get();
  // A spread of the markers places its rings after every point has moved: once is enough.
  if (!cam || !image || HandleSpread::Places(*image)) return;
  image->transform().set_position(cam->WorldToScreenPoint(transform().position()));
}

void PointMovement::OnMouseDown() {
  // A point no character has taken is not for the player.
  PlayerMovement* player = playerMovement.get();
  if (!player) return;
  // Two links bend while the point is held, against one at rest; OnMouseUp puts the idle length
  // back.
  if (engine::FabrikSolver* solver = chainSolver.get()) solver->chainLength = kHeldChain;
  isFollowBone = false;
  player->isMoving = true;
  engine::Camera* cam = engine::Camera::main();
  engine::GameObject* bone = boneObject.get();
  // The depth is the bone's. It has to be set before the offsets below, because GetMouseWorldPos
  // projects the pointer at zCoord.
  if (cam && bone) zCoord = cam->WorldToScreenPoint(bone->transform().position()).z;
  if (moveType == MOVE_TYPE::ALL) {
    // An ALL point measures its offset from the bone, since DragBody moves the bone and not the
    // point.
    if (bone) offset = bone->transform().position() - GetMouseWorldPos();
    player->isMovingAll = true;
  } else {
    offset = transform().position() - GetMouseWorldPos();
  }
}

void PointMovement::OnMouseDrag() {
  PlayerMovement* player = playerMovement.get();
  if (!player || !GameManager::Instance()->IsGameplay) return;
  glm::vec3 pointer = GetMouseWorldPos();
  if (moveType == MOVE_TYPE::ALL) {
    DragBody(*player, pointer);
  } else {
    transform().set_position(pointer + offset);
    ClampHeadTilt();
  }
  UpdateBoneImagePosition();
  // A minY of exactly 0 switches this local-space floor off.
  if (minY != 0) {
    glm::vec3 local = transform().localPosition();
    if (local.y < minY) transform().set_localPosition({local.x, minY, local.z});
  }
}

void PointMovement::ClampHeadTilt() {
  engine::FabrikSolver* solver = chainSolver.get();
  if (moveType != MOVE_TYPE::HEAD || !solver) return;
  // The held chain bends the neck and the head together: they turn about the chain's root.
  engine::Transform* root = &solver->transform();
  // Climbs two parents from the solver's transform for a held chain of 2. A hierarchy too short
  // for that leaves root or base null, and the head is not clamped.
  for (int i = 0; i < kHeldChain && root; ++i) root = root->parent();
  engine::Transform* base = root ? root->parent() : nullptr;
  if (!base) return;
  const glm::vec3 pivot = root->position();
  const glm::vec3 up = glm::normalize(base->up());
  const glm::vec3 v = transform().position() - pivot;
  const float length = glm::length(v);
  // A point sitting on the pivot has no direction to normalize.
  if (length < 1e-4f) return;
  const glm::vec3 dir = v / length;
  const float limit = glm::radians(kHeadTiltLimit);
  const float along = glm::dot(dir, up);
  // The cosine falls as the angle grows, so a value at or above cos 35 degrees, about 0.819, lies
  // inside the limit.
  if (along >= std::cos(limit)) return;
  glm::vec3 side = dir - up * along;
  // What is left is the sideways part of the lean. A point straight below the pivot has none, so
  // the base's right stands in for it.
  side = glm::length(side) > 1e-4f ? glm::normalize(side) : glm::normalize(base->right());
  // Rebuilds the direction at exactly the limit and keeps the distance from the pivot: at length 1
  // the point ends 0.819 along up and 0.574 to the side.
  transform().set_position(pivot + (up * std::cos(limit) + side * std::sin(limit)) * length);
}

void PointMovement::DragBody(PlayerMovement& player, const glm::vec3& pointer) {
  float y = pointer.y + offset.y;
  y = std::max(y, kLowestBody);
  // The upper limit is applied last, so it wins over kLowestBody should the two ever cross.
  y = std::min(y, heightLimit);
  // At exactly kLowBody the flag keeps its last value. While it is set, the foot points apply
  // their foot rule each frame of play.
  if (y < kLowBody) {
    player.isMovingAll = true;
  } else if (y > kLowBody) {
    player.isMovingAll = false;
  }
  if (engine::GameObject* bone = boneObject.get()) {
    // Only the height follows the pointer; x is held to the character's and z to 0.
    bone->transform().set_position({player.transform().position().x, y, 0.f});
  }
  if (PlayerShadow* shadow = playerShadow.get()) {
    // With the depth part dropped, the shadow keeps its own z and stays in its plane before the
    // wall.
    offset.z = 0;
    glm::vec3 at = shadow->transform().position();
    glm::vec3 v = glm::vec3(at.x, pointer.y, at.z) + offset;
    shadow->transform().set_position({v.x, std::max(v.y, kLowestBody), v.z});
  }
}

void PointMovement::OnMouseUp() {
  PlayerMovement* player = playerMovement.get();
  if (!player) return;
  // A finger lifted in the frame of its last move would leave the point and its limb a frame's
  // move short: the point takes the pointer's last place, and the limb the point's, before the
  // point comes back onto its bone.
  OnMouseDrag();
  if (engine::FabrikSolver* solver = chainSolver.get()) {
    // Solves while the chain still has its held length; resetting chainLength first would work out
    // this last move with a single link.
    if (solver->isActiveAndEnabled()) solver->Solve();
    solver->chainLength = kIdleChain;
  }
  isFollowBone = true;
  player->isMoving = false;
  if (moveType == MOVE_TYPE::ALL) {
    // The body may have moved in this very frame, after the other points last followed it:
    // they go with it once more before they stop following.
    if (GameManager::Instance()->IsGameplay) {
      for (const auto& ref : player->movingPoints) {
        PointMovement* other = ref.get();
        if (other && other != this && other->isFollowBone && other->isActiveAndEnabled()) {
          other->FollowBone();
        }
      }
    }
    if (moveAllBoneObject) transform().set_position(moveAllBoneObject->transform().position());
    player->isMovingAll = false;
  } else if (boneObject) {
    transform().set_position(boneObject->transform().position());
  }
  // Has to come after the snap above, which reads the bone's place before this line moves the
  // bone.
  if (moveType == MOVE_TYPE::HEAD && boneObject && topOfHead) {
    boneObject->transform().set_position(topOfHead->position());
  }
  UpdateBoneImagePosition();
}

void PointMovement::Update() {
  PlayerMovement* player = playerMovement.get();
  if (!player || !GameManager::Instance()->IsGameplay) return;
  // A held point has isFollowBone off, so it stays under the pointer while its idle neighbours
  // follow.
  if (isFollowBone && player->isMoving) FollowBone();
  if (player->isMovingAll) ApplyFootRule();
}

void PointMovement::FollowBone() {
  engine::GameObject* bone = boneObject.get();
  if (bone && moveType != MOVE_TYPE::ALL) {
    glm::vec3 at = bone->transform().position();
    // Gaps of up to kFollowDistance are left as they are.
    if (glm::distance(transform().position(), at) > kFollowDistance) transform().set_position(at);
  }
  UpdateBoneImagePosition();
}

void PointMovement::ApplyFootRule() {
  if (moveType != MOVE_TYPE::LEFTLEG && moveType != MOVE_TYPE::RIGHTLEG) return;
  // The step is per frame on purpose: the feet settle at the same pace whatever the frame time.
  const float outward = moveType == MOVE_TYPE::LEFTLEG ? kFootStep : -kFootStep;
  glm::vec3 p = transform().position();
  if (p.y < kFootFloor) {
    // Below the floor the foot is lifted and spread one step: a left foot at x 0.30, y -0.05 goes
    // to 0.32, 0.01.
    transform().set_position({p.x + outward, kFootFloor, p.z});
  } else if (p.y > kFootCeiling) {
    // Above the ceiling the foot comes down and steps back in, but only while it is outside its
    // starting x: a left foot that started at 0.30 and stands at 0.34 goes to 0.32.
    const bool outside = moveType == MOVE_TYPE::LEFTLEG ? p.x > initialXPos : p.x < initialXPos;
    if (outside) transform().set_position({p.x - outward, kFootCeiling, p.z});
  }
}
