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
    const glm::vec3 centre = head->TransformPoint(sphere->center);
    const glm::vec3 side = centre + camera.transform().right() * sphere->radius;
    const glm::vec2 c = Flat(camera.WorldToScreenPoint(centre));
    return {c, glm::distance(c, Flat(camera.WorldToScreenPoint(side)))};
  }
  return {};
}

void HandleSpread::Collect(const PlayerMovement& character, const engine::Camera& camera,
                           std::vector<Handle>& handles, std::vector<HandleLayout::Ring>& rings) {
  for (const auto& ref : character.movingPoints) {
    PointMovement* point = ref.get();
    engine::Image* ring = point ? point->boneImage.get() : nullptr;
    if (!ring || !point->gameObject().activeInHierarchy() ||
        !ring->gameObject().activeInHierarchy()) {
      continue;
    }
    const glm::vec3 screen = camera.WorldToScreenPoint(point->transform().position());
    auto* rect = dynamic_cast<engine::RectTransform*>(&ring->transform());
    HandleLayout::Ring r;
    r.anchor = Flat(screen);
    r.radius = rect ? 0.5f * rect->screenRect().width : 0.f;
    auto kept = shift_.find(Key(ring->gameObject()));
    if (!point->isFollowBone && kept != shift_.end()) {
      r.fixed = true;
      r.at = r.anchor + kept->second;
    }
    handles.push_back({point, ring, screen.z});
    rings.push_back(r);
  }
}

void HandleSpread::LateUpdate() {
  LevelController* level = GameManager::Instance()->levelController();
  engine::Camera* camera = engine::Camera::main();
  if (!level || !camera) return;
  std::vector<Handle> handles;
  std::vector<HandleLayout::Ring> rings;
  std::vector<HandleLayout::Disc> faces;
  for (const auto& ref : level->playerMovements) {
    const PlayerMovement* character = ref.get();
    if (!character) continue;
    Collect(*character, *camera, handles, rings);
    HandleLayout::Disc face = FaceOf(*character, *camera);
    if (face.radius > 0.f) faces.push_back(face);
  }
  HandleLayout::Spread(rings, faces, gap);
  shift_.clear();
  for (size_t i = 0; i < handles.size(); ++i) {
    handles[i].ring->transform().set_position({rings[i].at.x, rings[i].at.y, handles[i].depth});
    shift_[Key(handles[i].ring->gameObject())] = rings[i].at - rings[i].anchor;
  }
}
