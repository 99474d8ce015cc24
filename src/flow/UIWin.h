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

// The win screen: continue to the menu, or take the coin bonus, which flies coins into the
// counter and then continues by itself.
class UIWin : public engine::Component {
 public:
  static constexpr const char* kTypeName = "UIWin";
  engine::Ref<engine::Text> playerCoin;
  engine::Ref<engine::Button> watchAds;
  engine::Ref<engine::Button> cont;
  std::vector<engine::Ref<engine::RectTransform>> getCoin;
  engine::Ref<engine::GameObject> coinObj;

  void Awake() override;
  void EnableUI();
  void Continue();
  void WatchAds();
  void GetMoneyAnimation();

  static void Reflect(engine::FieldList<UIWin>& f);

 private:
  engine::Ref<engine::Animator> anim;
  int32_t temp = 0;
  int32_t tempTotalCoin = 0;
};
