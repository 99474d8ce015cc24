#pragma once

#include <vector>

#include "platform/objects/Component.h"
#include "platform/objects/FieldList.h"
#include "platform/objects/Ref.h"

namespace engine {
class Animator;
class Button;
class GameObject;
class RectTransform;
class Text;
}  // namespace engine

// The lose screen: retry straight back into play, or continue to the menu. It carries the
// coin fly-in of the win screen, but nothing gives it an amount, so it never starts.
class UILose : public engine::Component {
 public:
  static constexpr const char* kTypeName = "UILose";
  engine::Ref<engine::Text> reward;
  engine::Ref<engine::Text> playerCoin;
  engine::Ref<engine::Button> cont;
  engine::Ref<engine::Button> retry;
  std::vector<engine::Ref<engine::RectTransform>> getCoin;
  engine::Ref<engine::GameObject> coinObj;

  void Awake() override;
  void EnableUI();
  void Retry();
  void Continue();
  // Runs only once both amounts have been set.
  void GetMoneyAnimation();
  void SetAmounts(int32_t perCoin, int32_t total);

  static void Reflect(engine::FieldList<UILose>& f);

 private:
  engine::Ref<engine::Animator> anim;
  int32_t temp = 0;
  int32_t tempTotalCoin = 0;
  bool amountsSet_ = false;
};
