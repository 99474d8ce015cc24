#pragma once

#include <string>
#include <vector>

#include "platform/objects/Component.h"
#include "platform/objects/FieldList.h"
#include "platform/objects/Ref.h"

namespace engine {
class Animator;
class Button;
class Image;
class Toggle;
}  // namespace engine

// The settings panel over the menu: a sound-effects switch (position 0), a vibration switch
// (position 1) and accept. Init applies the saved settings through the switches at start-up.
class UISettings : public engine::Component {
 public:
  struct ToggleData {
    std::string name;
    engine::Ref<engine::Image> backgroundOn;
    engine::Ref<engine::Image> handleOn;
    engine::Ref<engine::Toggle> toggle;
  };

  static constexpr size_t kSoundSwitch = 0;
  static constexpr size_t kVibrateSwitch = 1;

  engine::Ref<engine::Button> accept;
  std::vector<ToggleData> toggleData;

  void Init();
  void Sound(bool active);
  void Vibrate(bool active);
  void Accept();
  void DisableUI();

  // The switch at `index`, or null when the panel has none there.
  engine::Toggle* SwitchAt(size_t index) const;

  static void Reflect(engine::FieldList<UISettings>& f);

 private:
  // Click and pulse, only while the panel is shown.
  void Feedback();
  void ShowSwitch(size_t index, bool on);

  engine::Ref<engine::Animator> anim;
};

template <>
struct engine::FieldCodec<UISettings::ToggleData> {
  static bool Read(const nlohmann::json& j, UISettings::ToggleData& out, ReadContext& ctx);
};
