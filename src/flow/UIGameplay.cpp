/*
 * Drives the in-game screen through engine tweens and weak references. EnableUI writes the caption
 * and schedules the ready button's appearance; pressing it reaches Ready, which starts the walls
 * and hides the button through ClearReady. The marker methods switch the images in boneImage,
 * while SpawnHit and ShowPerfect put up short-lived effects that remove themselves. Missing
 * references are skipped, so a screen without a given element still works with the rest.
 */
#include "flow/UIGameplay.h"

#include <memory>
#include <string>

#include "core/Const.h"
#include "core/GameManager.h"
#include "core/LevelController.h"
#include "flow/ButtonFeedback.h"
#include "flow/UIManager.h"
#include "gameplay/StageMovement.h"
#include "platform/animation/Animator.h"
#include "platform/animation/Tweens.h"
#include "platform/assets/FieldCodec.h"
#include "platform/assets/Objects.h"
#include "platform/assets/Resources.h"
#include "platform/assets/Template.h"
#include "platform/objects/GameObject.h"
#include "platform/objects/Transform.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "presentation/AudioManager.h"

void UIGameplay::Reflect(engine::FieldList<UIGameplay>& f) {
  f.Field("level", &UIGameplay::level)
      .Field("imageSprites", &UIGameplay::imageSprites)
      .Field("boneImage", &UIGameplay::boneImage)
      .Field("ready", &UIGameplay::ready)
      .Field("perfect", &UIGameplay::perfect);
}

engine::Animator* UIGameplay::readyAnimation() const {
  return readyAnim.get();
}

void UIGameplay::Start() {
  // The listener holds a Ref rather than `this`, so a click after the screen is destroyed finds
  // null and does nothing.
  engine::Ref<UIGameplay> self(this);
  if (engine::Button* button = ready.get()) {
    button->onClick.AddListener([self] {
      if (UIGameplay* me = self.get()) me->Ready();
    });
  }
}

void UIGameplay::EnableUI() {
  engine::Button* button = ready.get();
  if (!readyAnim && button) readyAnim = button->GetComponent<engine::Animator>();
  if (engine::Text* caption = level.get()) {
    caption->text = "LEVEL " + std::to_string(GameManager::Instance()->Level());
  }
  // The animator stays off while the tween owns the button's scale, and comes on once it has
  // finished, 2.3 s after this call (2 s delay plus 0.3 s growth).
  if (engine::Animator* anim = readyAnim.get()) anim->set_enabled(false);
  if (!button) return;
  button->transform().set_localScale(glm::vec3(0.f));
  engine::Ref<engine::Animator> anim = readyAnim;
  engine::Tweens::Scale(button->transform(), glm::vec3(1.f), kGrowSeconds)
      .SetDelay(kReadyDelay)
      .OnComplete([anim] {
        if (engine::Animator* a = anim.get()) a->set_enabled(true);
      });
}

void UIGameplay::ClearReady() {
  if (engine::Animator* anim = readyAnim.get()) anim->set_enabled(false);
  if (engine::Button* button = ready.get()) {
    // Killing the tween comes before zeroing the scale; a tween left pending would grow the button
    // again and switch its animator back on.
    engine::Tweens::Kill(button->transform());
    button->transform().set_localScale(glm::vec3(0.f));
  }
}

void UIGameplay::Ready() {
  ButtonFeedback::Give(SFX::ACCEPT);
  LevelController* stage = GameManager::Instance()->levelController();
  // A stage without a level controller or wall mover starts nothing, but the button is still
  // hidden.
  if (StageMovement* walls = stage ? stage->stageMovement.get() : nullptr) walls->OnWallReady();
  ClearReady();
}

engine::Image* UIGameplay::marker(size_t slot) const {
  return slot < boneImage.size() ? boneImage[slot].get() : nullptr;
}

void UIGameplay::ToggleBoneImageUI(bool isActive) {
  for (const auto& image : boneImage) {
    if (engine::Image* i = image.get()) i->gameObject().SetActive(isActive);
  }
}

void UIGameplay::TurnOffSecondPlayerBoneImage() {
  // Covers slots 10 to 19, the second block of ten. A shorter list ends the loop early: with 15
  // markers only 10 to 14 are hidden.
  for (size_t i = kSlotsPerPlayer; i < size_t{2} * kSlotsPerPlayer && i < boneImage.size(); ++i) {
    if (engine::Image* image = boneImage[i].get()) image->gameObject().SetActive(false);
  }
}

void UIGameplay::SpawnHit(glm::vec3 v) {
  engine::Camera* cam = engine::Camera::main();
  // Without a main camera the world position is used unconverted.
  glm::vec3 s = cam ? cam->WorldToScreenPoint(v) : v;
  std::shared_ptr<const engine::Template> hit =
      engine::Resources::LoadTemplate(Const::PARTICLE_PATH + "Hit");
  if (!hit) return;
  UIManager* ui = UIManager::Instance();
  engine::GameObject* marker = engine::Instantiate(*hit, ui ? ui->canvas.get() : nullptr);
  if (!marker) return;
  marker->transform().set_position(s);
  marker->transform().set_localScale(glm::vec3(0.f));
  engine::Tweens::Scale(marker->transform(), glm::vec3(1.f), kGrowSeconds);
  // The marker is destroyed kHitLifetime after it appears, well after its 0.3 s growth.
  engine::Destroy(marker, kHitLifetime);
}

void UIGameplay::ShowPerfect() {
  engine::Text* caption = perfect.get();
  if (!caption) return;
  engine::Transform& t = caption->transform();
  // Drops both tweens of an earlier praise, so its pending shrink cannot hide this one.
  engine::Tweens::Kill(t);
  caption->gameObject().SetActive(true);
  t.set_localScale(glm::vec3(0.f));
  engine::Tweens::Scale(t, glm::vec3(1.f), kPraiseGrow).SetEase(engine::Ease::OutBack);
  engine::Ref<engine::Text> shown = perfect;
  engine::Tweens::Scale(t, glm::vec3(0.f), kPraiseShrink)
      .SetDelay(kPraiseGrow + kPraiseStay)
      .OnComplete([shown] {
        if (engine::Text* c = shown.get()) c->gameObject().SetActive(false);
      });
}
