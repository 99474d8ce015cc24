#pragma once

#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "core/GameplayHud.h"
#include "platform/objects/Component.h"
#include "platform/objects/FieldList.h"
#include "platform/objects/Ref.h"

namespace engine {
class Animator;
class Button;
class Image;
class Text;
}  // namespace engine

// The in-game screen: the level caption, one marker per drag point, the ready button and the
// hit markers where a wall met the body.
class UIGameplay : public engine::Component, public GameplayHud {
 public:
  static constexpr const char* kTypeName = "UIGameplay";
  static constexpr int kSlotsPerPlayer = 10;
  static constexpr float kReadyDelay = 2.f;
  static constexpr float kGrowSeconds = 0.3f;
  static constexpr float kHitLifetime = 1.f;
  // The praise pops up, stays a moment and shrinks away, all within a wall's pass.
  static constexpr float kPraiseGrow = 0.18f;
  static constexpr float kPraiseStay = 0.55f;
  static constexpr float kPraiseShrink = 0.2f;

  engine::Ref<engine::Text> level;
  std::vector<std::string> imageSprites;
  std::vector<engine::Ref<engine::Image>> boneImage;
  engine::Ref<engine::Button> ready;
  // The "Perfect!" caption, hidden until a wall passes with every target filled; may be empty.
  engine::Ref<engine::Text> perfect;

  void Start() override;

  void EnableUI() override;
  void Ready();
  // Hides the ready button and drops any show-up still pending from the level before, so a
  // new level's button never comes back before its own delay.
  void ClearReady() override;
  void ToggleBoneImageUI(bool isActive) override;
  void TurnOffSecondPlayerBoneImage() override;
  void SpawnHit(glm::vec3 v) override;
  void ShowPerfect() override;
  size_t markerCount() const override { return boneImage.size(); }
  engine::Image* marker(size_t slot) const override;
  const std::vector<std::string>& markerSprites() const override { return imageSprites; }

  // The ready button's animation once EnableUI has found it.
  engine::Animator* readyAnimation() const;

  static void Reflect(engine::FieldList<UIGameplay>& f);

 private:
  engine::Ref<engine::Animator> readyAnim;
};
