#pragma once

#include <glm/glm.hpp>

#include "gameplay/MOVE_TYPE.h"
#include "platform/objects/Component.h"
#include "platform/objects/FieldList.h"
#include "platform/objects/Ref.h"

namespace engine {
class FabrikSolver;
class Image;
class RectTransform;
}  // namespace engine
class PlayerMovement;
class PlayerShadow;

// A grabbable point on a hand, foot, the head or the whole body: dragging it moves it in the
// world (the limb's IK follows) and its HUD marker follows on screen; released, it snaps back
// onto its bone.
class PointMovement : public engine::Component {
 public:
  static constexpr const char* kTypeName = "PointMovement";
  static constexpr float kLowestBody = -0.8f;
  // The body root held below this counts as held low (the feet spread).
  static constexpr float kLowBody = 0.15f;
  static constexpr float kFollowDistance = 0.01f;
  static constexpr float kFootFloor = 0.01f;
  static constexpr float kFootCeiling = 0.1f;
  static constexpr float kFootStep = 0.02f;
  static constexpr int kHeldChain = 2;
  static constexpr int kIdleChain = 1;
  // How far a dragged head may lean from the chest's up, in degrees: as far as the neck
  // joint of the ragdoll lets it, so the head never comes off the neck.
  static constexpr float kHeadTiltLimit = 35.f;

  glm::vec3 offset{0.f};
  float zCoord = 0;
  engine::Ref<engine::GameObject> boneObject;
  engine::Ref<engine::GameObject> moveAllBoneObject;
  engine::Ref<engine::Image> boneImage;
  engine::Ref<engine::Transform> topOfHead;
  engine::Ref<engine::RectTransform> rectTransform;
  float minY = 0;
  float heightLimit = 0;
  float initialXPos = 0;
  bool isFollowBone = true;
  MOVE_TYPE moveType = MOVE_TYPE::BONE;
  engine::Ref<engine::FabrikSolver> chainSolver;
  engine::Ref<PlayerMovement> playerMovement;
  engine::Ref<PlayerShadow> playerShadow;

  void Start() override;
  void OnMouseDown() override;
  void OnMouseDrag() override;
  void OnMouseUp() override;
  void Update() override;

  // The pointer on screen turned into a world point at the depth of the press.
  glm::vec3 GetMouseWorldPos() const;
  // Puts the ring on the point, unless the markers' spread places it.
  void UpdateBoneImagePosition();
  // A head point: keeps it within the head's tilt limit about the root of the chain that bends
  // the neck. Other kinds are left alone.
  void ClampHeadTilt();

  static void Reflect(engine::FieldList<PointMovement>& f);

 private:
  void DragBody(PlayerMovement& player, const glm::vec3& pointer);
  // An idle point of a character whose other point is held: back onto its bone.
  void FollowBone();
  void ApplyFootRule();
};
