#pragma once

#include <cstddef>
#include <glm/glm.hpp>
#include <string>
#include <vector>

namespace engine {
class Image;
}  // namespace engine

// What the stage and its characters ask of the in-game screen. The screen implements it; the
// game controller knows the one on show (GameManager::hud), so play reaches it from below.
class GameplayHud {
 public:
  virtual ~GameplayHud() = default;

  // Refreshes the caption and brings the ready button back after its delay.
  virtual void EnableUI() = 0;
  // A short marker where a wall met the body, or where a target was left.
  virtual void SpawnHit(glm::vec3 v) = 0;
  virtual void ToggleBoneImageUI(bool isActive) = 0;
  virtual void TurnOffSecondPlayerBoneImage() = 0;
  // Hides the ready button and drops any show-up still pending from the level before.
  virtual void ClearReady() = 0;
  // The marker slots, one per drag point (first character 0-9, second 10-19).
  virtual size_t markerCount() const = 0;
  virtual engine::Image* marker(size_t slot) const = 0;
  // A short "Perfect!" over the play: a wall went by with every one of its targets filled.
  virtual void ShowPerfect() = 0;
  // Alternative marker pictures.
  virtual const std::vector<std::string>& markerSprites() const = 0;
};
