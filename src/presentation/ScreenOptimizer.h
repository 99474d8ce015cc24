#pragma once

#include <cstdint>

#include "platform/objects/Component.h"
#include "platform/objects/FieldList.h"
#include "platform/objects/Ref.h"
#include "platform/routines/Routine.h"
#include "platform/ui/Text.h"

// Measures the frame rate all the time and, once armed, lowers the render resolution a single
// time in proportion to a rate below 30 (never below 40 % of the start-up size). The four
// labels are optional diagnostics.
class ScreenOptimizer : public engine::Component {
 public:
  static constexpr float kTargetFps = 30.f;
  static constexpr float kMinScale = 0.4f;
  static constexpr float kCheckSeconds = 3.f;
  static constexpr float kSmoothing = 0.1f;

  int32_t scrWidth = 0;
  int32_t scrHeight = 0;
  bool checkFPS = false;
  bool firstCheck = false;
  float deltaTime = 0.f;
  float t = 0.f;
  float fps = 0.f;
  bool scrn = false;
  float aFps = 0.f;
  int32_t fCount = 0;
  engine::Ref<engine::Text> fpsText;
  engine::Ref<engine::Text> avgFpsText;
  engine::Ref<engine::Text> reso;
  engine::Ref<engine::Text> resoAfter;

  static void Reflect(engine::FieldList<ScreenOptimizer>& f);

  void Start() override;
  void Update() override;

  // Arms the one-time check; later calls do nothing.
  void CheckFPS();
  void ChangeScreenResolution(float _fps);
  void ChangeResolutionTo75();
  void ChangeResolution50();
  void ChangeResolutionNormal();
  engine::Routine Preload();

 private:
  void Measure(float dt);
  // Sets `scale` of the start-up size, full screen, and shows the result after `suffix`.
  void SetScaled(float scale, const char* suffix);
  void ShowResolutionAfter(const char* suffix);
};
