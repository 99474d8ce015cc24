/*
 * Smooths the frame time into a rate, shows it, and during an armed check turns a low rate into a
 * smaller full-screen resolution. Start records the screen size that each later scale is applied
 * to, so it has to run before any resolution change. From then on Update feeds Measure, and once
 * the check has run long enough it calls ChangeScreenResolution and closes the check. The labels
 * are tested before each use, so the logic works without them.
 */
#include "presentation/ScreenOptimizer.h"

#include <charconv>
#include <cmath>
#include <string>

#include "platform/assets/FieldCodec.h"
#include "platform/objects/Application.h"
#include "platform/objects/NumberText.h"
#include "platform/objects/Time.h"

namespace {

// The ceiling of `value` as a whole number; "inf" for a rate measured over no time at all.
void AppendCeiling(std::string& out, float value) {
  // A rate of 59.2 prints as "60". Finite values from 1e15 up are printed as infinite too, which
  // keeps the cast to long long far inside its range.
  const float up = std::ceil(value);
  if (!std::isfinite(up) || std::fabs(up) >= 1e15f) {
    out += std::isnan(up) ? "nan" : (up < 0 ? "-inf" : "inf");
    return;
  }
  out += std::to_string(static_cast<long long>(up));
}

void AppendFloat(std::string& out, float value) {
  char buffer[32];
  auto result = engine::ToCharsGeneral(buffer, buffer + sizeof buffer, value);
  // Only the characters up to result.ptr are taken, so the buffer needs no terminator.
  out.append(buffer, result.ptr);
}

void AppendSize(std::string& out, int width, int height) {
  out += std::to_string(width);
  out += 'x';
  out += std::to_string(height);
}

// Rounds up, so a positive scale never turns a positive size into 0: 0.75 of 1081 is 810.75 and
// gives 811.
int ScaledSize(float scale, int32_t size) {
  return static_cast<int>(std::ceil(scale * static_cast<float>(size)));
}

}  // namespace

void ScreenOptimizer::Start() {
  scrWidth = engine::Screen::width();
  scrHeight = engine::Screen::height();
  if (engine::Text* label = reso.get()) {
    label->text = "Resolution\n";
    AppendSize(label->text, engine::Screen::width(), engine::Screen::height());
  }
}

void ScreenOptimizer::Measure(float dt) {
  t += dt;
  // Moves a tenth of the way to the new frame time. Starting from 0, a frame of 0.02 s gives
  // 0.002, so the rate first reads 500 and then settles towards 50.
  deltaTime += (dt - deltaTime) * kSmoothing;
  fps = 1.f / deltaTime;
  if (engine::Text* label = fpsText.get()) {
    label->text = "FPS: ";
    AppendCeiling(label->text, fps);
  }
}

void ScreenOptimizer::Update() {
  const float dt = engine::Time::deltaTime();
  Measure(dt);
  if (!checkFPS) return;
  // While the check runs the measurement advances twice per frame.
  Measure(dt);
  if (scrn) return;
  aFps += fps;
  fCount += 1;
  if (t >= kCheckSeconds) {
    scrn = true;
    checkFPS = false;
    // The latest smoothed rate decides the scale; the sum in aFps serves only the average shown in
    // the label.
    ChangeScreenResolution(fps);
  }
}

void ScreenOptimizer::CheckFPS() {
  if (!firstCheck) checkFPS = true;
  firstCheck = true;
}

void ScreenOptimizer::ChangeScreenResolution(float _fps) {
  const float avg = aFps / static_cast<float>(fCount);
  // A rate of 14.2 rounds up to 15 and gives 0.5, so 1920x1080 becomes 960x540. A rate of 10 gives
  // 0.33, which is raised to 0.4.
  float scale = std::ceil(_fps) / kTargetFps;
  // The negated comparison also catches a scale that is not a number, which then counts as full
  // size.
  if (!(scale < 1.f)) scale = 1.f;
  if (!(scale > kMinScale)) scale = kMinScale;
  engine::Screen::SetResolution(ScaledSize(scale, scrWidth), ScaledSize(scale, scrHeight), true);
  if (engine::Text* label = avgFpsText.get()) {
    label->text = "AVGFPS:\n";
    AppendFloat(label->text, avg);
  }
  ShowResolutionAfter("");
}

void ScreenOptimizer::ChangeResolutionTo75() {
  SetScaled(0.75f, "\n75%");
}

void ScreenOptimizer::ChangeResolution50() {
  SetScaled(0.5f, "\n50%");
}

void ScreenOptimizer::ChangeResolutionNormal() {
  engine::Screen::SetResolution(scrWidth, scrHeight, true);
  ShowResolutionAfter("\n100%");
}

// Waits for one fixed update and ends without touching the object.
engine::Routine ScreenOptimizer::Preload() {
  co_await engine::WaitForFixedUpdate{};
}

void ScreenOptimizer::SetScaled(float scale, const char* suffix) {
  engine::Screen::SetResolution(ScaledSize(scale, scrWidth), ScaledSize(scale, scrHeight), true);
  ShowResolutionAfter(suffix);
}

void ScreenOptimizer::ShowResolutionAfter(const char* suffix) {
  if (engine::Text* label = resoAfter.get()) {
    label->text = "ResoAfter\n";
    // Shows the size the screen reports at this moment, not the one that was requested.
    AppendSize(label->text, engine::Screen::width(), engine::Screen::height());
    label->text += suffix;
  }
}

void ScreenOptimizer::Reflect(engine::FieldList<ScreenOptimizer>& f) {
  f.Field("deltaTime", &ScreenOptimizer::deltaTime)
      .Field("fpsText", &ScreenOptimizer::fpsText)
      .Field("avgFpsText", &ScreenOptimizer::avgFpsText)
      .Field("reso", &ScreenOptimizer::reso)
      .Field("resoAfter", &ScreenOptimizer::resoAfter);
}
