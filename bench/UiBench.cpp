#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "TestContext.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/WidgetInfo.h"

namespace {

using engine::GameObject;
using engine::PointerEvent;
using engine::RectTransform;
using engine::testing::TestContext;

GameObject& Ui(TestContext& ctx, const std::string& name, GameObject& parent, glm::vec2 at,
               glm::vec2 size) {
  GameObject& go = ctx.scene().CreateObject(name, &parent, std::make_unique<RectTransform>());
  auto& rt = static_cast<RectTransform&>(go.transform());
  rt.set_anchorMin({0, 0});
  rt.set_anchorMax({0, 0});
  rt.set_sizeDelta(size);
  rt.set_anchoredPosition(at);
  return go;
}

// 150 graphics: ten panels of five buttons (image + caption) and five icons each, over a
// full-screen background; half the panels hidden, as screens are.
struct Ui150 {
  TestContext ctx;
  engine::InputSystem* input = nullptr;

  Ui150() {
    GameObject& root =
        ctx.scene().CreateObject("Canvas", nullptr, std::make_unique<RectTransform>());
    root.AddComponent<engine::Canvas>();
    for (int p = 0; p < 10; ++p) {
      GameObject& panel = Ui(ctx, "Panel" + std::to_string(p), root, {540, 960}, {1080, 1920});
      for (int b = 0; b < 5; ++b) {
        GameObject& button =
            Ui(ctx, "Button" + std::to_string(b), panel, {540, 300.f + b * 250.f}, {600, 150});
        button.AddComponent<engine::Image>();
        button.AddComponent<engine::Button>();
        GameObject& caption = Ui(ctx, "Caption", button, {300, 75}, {600, 150});
        caption.AddComponent<engine::Text>()->text = "BUTTON";
        GameObject& icon =
            Ui(ctx, "Icon" + std::to_string(b), panel, {100, 300.f + b * 250.f}, {80, 80});
        icon.AddComponent<engine::Image>()->set_sprite("coin");
      }
      if (p % 2 == 1) panel.SetActive(false);
    }
    input = ctx.engine().FindSystem<engine::InputSystem>();
    ctx.Frames(2);
  }
};

// The same engine without any UI, for comparison.
void BM_FrameWithoutUi(benchmark::State& state) {
  TestContext ctx;
  ctx.Frames(2);
  for (auto _ : state) ctx.Frames(1);
}
BENCHMARK(BM_FrameWithoutUi)->Unit(benchmark::kNanosecond);

// A frame with no input at all.
void BM_UiFrameIdle150(benchmark::State& state) {
  Ui150 ui;
  for (auto _ : state) ui.ctx.Frames(1);
}
BENCHMARK(BM_UiFrameIdle150)->Unit(benchmark::kNanosecond);

// A frame in which a held finger moves over a button: one drag routed.
void BM_UiFrameDrag150(benchmark::State& state) {
  Ui150 ui;
  ui.input->Inject({PointerEvent::Kind::Down, 0, 540, 300});
  ui.ctx.Frames(1);
  float x = 540;
  for (auto _ : state) {
    x = x > 700 ? 400 : x + 1;
    ui.input->Inject({PointerEvent::Kind::Move, 0, x, 300});
    ui.ctx.Frames(1);
  }
}
BENCHMARK(BM_UiFrameDrag150)->Unit(benchmark::kNanosecond);

// A frame with a whole tap on a button: two hit tests, down, up and click.
void BM_UiFrameTap150(benchmark::State& state) {
  Ui150 ui;
  for (auto _ : state) {
    ui.input->Inject({PointerEvent::Kind::Down, 0, 540, 300});
    ui.input->Inject({PointerEvent::Kind::Up, 0, 540, 300});
    ui.ctx.Frames(1);
  }
}
BENCHMARK(BM_UiFrameTap150)->Unit(benchmark::kNanosecond);

// One hit test that misses everything, so it visits every active graphic.
void BM_UiHitTestMiss150(benchmark::State& state) {
  Ui150 ui;
  for (auto _ : state) {
    benchmark::DoNotOptimize(engine::GraphicRaycaster::Raycast({1070, 1910}));
  }
}
BENCHMARK(BM_UiHitTestMiss150)->Unit(benchmark::kNanosecond);

void BM_UiCollectWidgets150(benchmark::State& state) {
  Ui150 ui;
  for (auto _ : state) benchmark::DoNotOptimize(engine::CollectVisibleWidgets());
}
BENCHMARK(BM_UiCollectWidgets150)->Unit(benchmark::kMicrosecond);

}  // namespace
