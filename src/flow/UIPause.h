#pragma once

#include <string>
#include <vector>

#include "platform/objects/Component.h"
#include "platform/objects/FieldList.h"
#include "platform/objects/Ref.h"
#include "platform/routines/Routine.h"

namespace engine {
class Animator;
class Button;
class Image;
class RectTransform;
class Text;
class Toggle;
}  // namespace engine

// A pause panel for play: sound, music and vibration switches, resume with a "3", "2", "1"
// countdown on real time, and home through the curtain. Whoever opens it pauses the game,
// shows it, calls Init once and EnableUI on every opening.
class UIPause : public engine::Component {
 public:
  struct ToggleData {
    std::string name;
    engine::Ref<engine::RectTransform> handle;
    engine::Ref<engine::Image> backgroundOn;
    engine::Ref<engine::Toggle> toggle;
  };

  static constexpr size_t kSoundSwitch = 0;
  static constexpr size_t kMusicSwitch = 1;
  static constexpr size_t kVibrateSwitch = 2;
  static constexpr float kKnobX = 22.5f;

  engine::Ref<engine::Button> resume;
  engine::Ref<engine::Button> home;
  std::vector<ToggleData> toggleData;
  engine::Ref<engine::Text> countdown;

  void Init();
  void EnableUI();
  void Resume();
  void Home();
  void Sound(bool active);
  void Music(bool active);
  void Vibrate(bool active);

  engine::Toggle* SwitchAt(size_t index) const;
  bool countingDown() const;

  static void Reflect(engine::FieldList<UIPause>& f);

 private:
  engine::Routine _UnPause();
  void StopCountdown();
  void Punch();
  void Count(const char* caption, bool killFirst);
  void ShowSwitch(size_t index, bool on);

  engine::Ref<engine::Animator> anim;
  engine::RoutineHandle UnPause;
};

template <>
struct engine::FieldCodec<UIPause::ToggleData> {
  static bool Read(const nlohmann::json& j, UIPause::ToggleData& out, ReadContext& ctx);
};
