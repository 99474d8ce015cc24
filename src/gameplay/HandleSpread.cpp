/*
 * Lays out the drag points' rings on screen once a frame. LateUpdate gathers a ring for each
 * active handle and a disc for each active head, lets HandleLayout push them apart and writes the
 * positions back. The offsets it ends with are kept for the next frame, where they hold a grabbed
 * ring steady and tell Places which rings are handled here. The handle and ring lists are filled
 * together, so one index means the same handle in both.
 */
#include "gameplay/HandleSpread.h"

#include "core/GameManager.h"
#include "core/LevelController.h"
#include "gameplay/PlayerMovement.h"
#include "gameplay/PointMovement.h"
#include "platform/assets/FieldCodec.h"
#include "platform/objects/GameObject.h"
#include "platform/objects/Transform.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Camera.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace {

// Index and generation share one number, so objects that differ in either get different keys:
// index 3 with generation 2 gives 3 * 2^32 + 2.
uint64_t Key(const engine::GameObject& object) {
  return (uint64_t{object.id().index} << 32) | object.id().generation;
}

glm::vec2 Flat(const glm::vec3& v) {
  return {v.x, v.y};
}

}  // namespace

void HandleSpread::Reflect(engine::FieldList<HandleSpread>& f) {
  f.Field("gap", &HandleSpread::gap);
}

HandleLayout::Disc HandleSpread::FaceOf(const PlayerMovement& character,
                                        const engine::Camera& camera) {
  for (const auto& ref : character.movingPoints) {
    const PointMovement* point = ref.get();
    if (!point || point->moveType != MOVE_TYPE::HEAD || !point->topOfHead) continue;
    engine::Transform* head = point->topOfHead->parent();
    auto* sphere = head ? head->gameObject().GetComponent<engine::SphereCollider>() : nullptr;
    if (!sphere || !head->gameObject().activeInHierarchy()) continue;
    const glm::vec3 centre = head->TransformPoint(sphere->center());
    // The radius is measured on screen: a second point, one sphere radius along the camera's
    // right, is projected too, and its distance from the projected centre is the answer. A centre
    // at x 400 and a side at x 440 on the same height give 40.
    const glm::vec3 side = centre + camera.transform().right() * sphere->radius();
    const glm::vec2 c = Flat(camera.WorldToScreenPoint(centre));
    return {c, glm::distance(c, Flat(camera.WorldToScreenPoint(side)))};
  }
  return {};
}

bool HandleSpread::Places(const engine::Image& ring) {
  const engine::GameObject* parent = ring.gameObject().parent();
  const HandleSpread* spread = parent ? parent->GetComponent<HandleSpread>() : nullptr;
  // A ring with no kept shift, such as one shown for the first time, was not placed last frame, so
  // the answer is false.
  return spread && spread->isActiveAndEnabled() && spread->KeptShift(ring.gameObject());
}

const glm::vec2* HandleSpread::KeptShift(const engine::GameObject& ring) const {
  const uint64_t key = Key(ring);
  for (const auto& [owner, shift] : shift_) {
    if (owner == key) return &shift;
  }
  return nullptr;
}

float HandleSpread::RadiusOf(const engine::Image& ring, const engine::Rect* area) const {
  auto* rect = dynamic_cast<engine::RectTransform*>(&ring.transform());
  if (!rect) return 0.f;
  // For a direct child the markers' rect is already known, so the ring's layout is worked out from
  // it instead of being resolved again for each ring. Half the width is the radius: 60 pixels wide
  // gives 30.
  if (area && ring.gameObject().parent() == &gameObject()) {
    return 0.5f * rect->ToScreen(rect->LayoutIn(*area)).width;
  }
  return 0.5f * rect->screenRect().width;
}

void HandleSpread::Collect(const PlayerMovement& character, const engine::Camera& camera,
                           const engine::Rect* area) {
  for (const auto& ref : character.movingPoints) {
    PointMovement* point = ref.get();
    engine::Image* ring = point ? point->boneImage.get() : nullptr;
    if (!ring || !point->gameObject().activeInHierarchy() ||
        !ring->gameObject().activeInHierarchy()) {
      continue;
    }
    // A held whole-body point stays put while the body goes up and down under the finger: its
    // ring goes with the body, to where the point lands when it is let go.
    const engine::GameObject* rest = point->moveAllBoneObject.get();
    const bool heldBody = point->moveType == MOVE_TYPE::ALL && !point->isFollowBone && rest;
    const glm::vec3 screen = camera.WorldToScreenPoint(heldBody ? rest->transform().position()
                                                                : point->transform().position());
    HandleLayout::Ring r;
    r.anchor = Flat(screen);
    r.radius = RadiusOf(*ring, area);
    const glm::vec2* kept = KeptShift(ring->gameObject());
    // A held ring is pinned by last frame's shift: a point at (100, 200) with shift (8, 0) puts it
    // at (108, 200), and the others must make way. With no shift yet, it is spread like a free
    // ring.
    if (!point->isFollowBone && kept) {
      r.fixed = true;
      r.at = r.anchor + *kept;
    }
    handles_.push_back({point, ring, screen.z});
    rings_.push_back(r);
  }
}

void HandleSpread::Place() {
  // Collect reads last frame's shifts, so they may be dropped only now. Rebuilding the list also
  // forgets rings that were left out this frame.
  shift_.clear();
  for (size_t i = 0; i < handles_.size(); ++i) {
    const HandleLayout::Ring& r = rings_[i];
    handles_[i].ring->transform().set_position({r.at.x, r.at.y, handles_[i].depth});
    shift_.emplace_back(Key(handles_[i].ring->gameObject()), r.at - r.anchor);
  }
}

void HandleSpread::LateUpdate() {
  LevelController* level = GameManager::Instance()->levelController();
  engine::Camera* camera = engine::Camera::main();
  // A frame without a level or camera places nothing and leaves the kept shifts as they were.
  if (!level || !camera) return;
  handles_.clear();
  rings_.clear();
  faces_.clear();
  auto* markers = dynamic_cast<engine::RectTransform*>(&transform());
  const engine::Rect area = markers ? markers->PlacedRect() : engine::Rect{};
  for (const auto& ref : level->playerMovements) {
    const PlayerMovement* character = ref.get();
    if (!character) continue;
    Collect(*character, *camera, markers ? &area : nullptr);
    HandleLayout::Disc face = FaceOf(*character, *camera);
    // A disc of radius 0 would still push rings away from its centre at (0, 0), so a character
    // without a head to show adds none.
    if (face.radius > 0.f) faces_.push_back(face);
  }
  HandleLayout::Spread(rings_, faces_, gap);
  Place();
}
