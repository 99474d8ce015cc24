#pragma once

#include <string_view>

#include "platform/objects/Component.h"
#include "platform/objects/FieldList.h"
#include "platform/objects/MessageTarget.h"
#include "platform/objects/Ref.h"

namespace engine {
class Animator;
class Button;
}  // namespace engine

// The leave dialog over the menu: cancel closes it, confirm quits the game.
class UILeave : public engine::Component, public engine::MessageTarget {
 public:
  static constexpr const char* kTypeName = "UILeave";
  engine::Ref<engine::Button> cancel;
  engine::Ref<engine::Button> confirm;

  void Awake() override;
  void OnEnable() override;

  // Switches the dialog's animation player off; the opening animation ends with it.
  void AnimationDone();
  void Cancel();
  void Confirm();

  bool OnMessage(std::string_view message) override;

  static void Reflect(engine::FieldList<UILeave>& f);

 private:
  engine::Ref<engine::Animator> anim;
};
