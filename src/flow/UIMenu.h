#pragma once

#include "platform/objects/Component.h"
#include "platform/objects/FieldList.h"
#include "platform/objects/Ref.h"

namespace engine {
class Animator;
class Button;
class Text;
}  // namespace engine

// The main menu: the saved money, play and settings.
class UIMenu : public engine::Component {
 public:
  static constexpr const char* kTypeName = "UIMenu";
  engine::Ref<engine::Text> money;
  engine::Ref<engine::Text> level;
  engine::Ref<engine::Button> settings;
  engine::Ref<engine::Button> play;

  void Awake() override;

  // Refreshes the money caption; runs just before the menu is shown.
  void EnableUI();
  void Play();
  void Setting();

  static void Reflect(engine::FieldList<UIMenu>& f);

 private:
  engine::Ref<engine::Animator> anim;
};
