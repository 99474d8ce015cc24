#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "XvfbDisplay.h"
#include "app/GameApp.h"
#include "core/GameManager.h"
#include "platform/assets/Objects.h"
#include "platform/objects/Engine.h"
#include "platform/render/Renderer.h"
#include "screens/UIManager.h"

namespace {

namespace fs = std::filesystem;
using engine::testing::XvfbDisplay;

fs::path DataDir(const std::string& name, int level) {
  fs::path dir = fs::temp_directory_path() / ("posewall_render_bench_" + name);
  fs::remove_all(dir);
  fs::create_directories(dir);
  if (level > 1) {
    std::ofstream(dir / "prefs.json") << "{\"_data\": \"{\\\"level\\\":" << level << "}\"}";
  }
  return dir;
}

// The game in a window of its default size on the private X server (software GL there).
std::unique_ptr<GameApp> WindowedGame(const fs::path& dataDir, benchmark::State& state) {
  if (!XvfbDisplay::Get().available()) {
    state.SkipWithError(XvfbDisplay::Get().why().c_str());
    return nullptr;
  }
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  Options options;
  options.dataDir = dataDir.string();
  options.logLevel = "error";
  options.seed = 3;
  options.seedSet = true;
  // Frames back to back, as fast as they are drawn: the limiter would hide their cost.
  options.virtualClock = true;
  auto app = std::make_unique<GameApp>(options);
  std::string error;
  if (!app->Init(error) || !app->window()) {
    state.SkipWithError(("no window: " + error).c_str());
    return nullptr;
  }
  return app;
}

bool MenuReady() {
  auto* ui = engine::FindObjectOfType<UIManager>();
  return ui && ui->currState == UISTATE::MENU && ui->mainMenu && ui->mainMenu->activeSelf() &&
         !(ui->raycast && ui->raycast->activeInHierarchy());
}

void PeakMemory(benchmark::State& state) {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["peakRssMB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// One whole windowed frame of a two-character stage in play at 540x960: the window's events, the
// game's frame, the scene and the HUD drawn off screen, then scaled into the window and swapped.
void BM_WindowedStageFrame(benchmark::State& state) {
  const int stage = static_cast<int>(state.range(0));
  fs::path dir = DataDir("stage", stage);
  auto app = WindowedGame(dir, state);
  if (!app) return;
  while (!MenuReady() && app->engine().clock().realtimeSinceStartup() < 10) {
    app->Tick();
  }
  engine::FindObjectOfType<UIManager>()->UIState(UISTATE::INGAME, 0);
  engine::FindObjectOfType<GameManager>()->IsGameplay = true;
  for (int i = 0; i < 30; ++i) {
    app->Tick();
  }
  std::vector<double> frames;
  frames.reserve(static_cast<size_t>(state.max_iterations));
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    app->Tick();
    frames.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count());
  }
  std::nth_element(frames.begin(), frames.begin() + frames.size() / 2, frames.end());
  state.counters["medianMs"] = frames.empty() ? 0.0 : frames[frames.size() / 2];
  const engine::Renderer::Stats& stats = app->window()->renderer()->stats();
  state.counters["opaque"] = stats.scene.opaque;
  state.counters["transparent"] = stats.scene.transparent;
  state.counters["drawCalls"] = stats.scene.drawCalls + stats.canvas.drawCalls;
  state.counters["samples"] = stats.samples;
  state.counters["quads"] = stats.canvas.quads;
  state.counters["shadows"] = stats.scene.shadows;
  PeakMemory(state);
  app.reset();
  fs::remove_all(dir);
}
BENCHMARK(BM_WindowedStageFrame)
    ->Arg(11)
    ->Arg(15)
    ->Iterations(300)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);

// From launch (window, GL, renderer, content) to the first frame on screen.
void BM_WindowedLaunchToFirstFrame(benchmark::State& state) {
  for (auto _ : state) {
    fs::path dir = DataDir("launch", 1);
    auto app = WindowedGame(dir, state);
    if (!app) return;
    app->Tick();
    state.PauseTiming();
    app.reset();
    fs::remove_all(dir);
    state.ResumeTiming();
  }
  PeakMemory(state);
}
BENCHMARK(BM_WindowedLaunchToFirstFrame)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
