#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "BenchGame.h"
#include "ChildProcess.h"
#include "FrameTimes.h"
#include "XvfbDisplay.h"
#include "app/GameApp.h"
#include "core/GameManager.h"
#include "flow/UIManager.h"
#include "platform/assets/Objects.h"
#include "platform/objects/Engine.h"
#include "platform/render/Renderer.h"
#include "platform/render/TextOutline.h"

namespace {

namespace fs = std::filesystem;
using engine::testing::ChildEnding;
using engine::testing::ChildProcess;
using engine::testing::XvfbDisplay;

// One run of another program in a window, quiet, to its end; with `mark`, also the time to the
// first standard error that holds that text.
ChildEnding Launch(const std::vector<std::string>& argv, const std::string& mark = "") {
  ChildProcess child(argv);
  child.Set("DISPLAY", XvfbDisplay::Get().name()).Set("SDL_AUDIODRIVER", "dummy").WatchFor(mark);
  // Timed launches run untraced; a run to its end is measured to its last page.
  if (mark.empty()) child.MeasurePeakMemory();
  ChildEnding ended = child.Run();
  if (!mark.empty() && ended.markSeconds < 0) ended.startError = "never said \"" + mark + "\"";
  return ended;
}

bool Fine(const ChildEnding& ended) {
  return ended.Exited(0) && ended.startError.empty();
}

bool HaveDisplay(benchmark::State& state) {
  if (XvfbDisplay::Get().available()) return true;
  state.SkipWithError(XvfbDisplay::Get().why().c_str());
  return false;
}

void ReportDraws(benchmark::State& state, GameApp& app) {
  const engine::Renderer::Stats& stats = app.window()->renderer()->stats();
  state.counters["drawCalls"] = stats.scene.drawCalls + stats.canvas.drawCalls;
  state.counters["direct"] = app.window()->renderer()->drawsToBackBuffer() ? 1 : 0;
  state.counters["opaque"] = stats.scene.opaque;
  state.counters["transparent"] = stats.scene.transparent;
  state.counters["shadows"] = stats.scene.shadows;
  state.counters["particles"] = stats.scene.particles;
  state.counters["clipped"] = stats.scene.clipped;
  state.counters["hidden"] = stats.scene.hidden;
  state.counters["triangles"] = stats.scene.triangles;
  state.counters["skyFrom"] = stats.scene.skyFrom;
  state.counters["quads"] = stats.canvas.quads;
}

// Whole windowed frames of a two-character stage in play at 540x960: the window's events, the
// game's frame, the scene and the HUD drawn and swapped. Only frames in play count: when the
// stage ends, it starts again. Beside each, its floor: the very same frame (the same state,
// so the same triangles) drawn by the renderer straight into the window and swapped again,
// with no events and no game frame.
void BM_WindowedStageFrame(benchmark::State& state) {
  if (!HaveDisplay(state)) return;
  const int stage = static_cast<int>(state.range(0));
  std::string error;
  auto game = BenchGame::Start("window", stage, true, error);
  if (!game) {
    state.SkipWithError(error.c_str());
    return;
  }
  FrameTimes frames;
  FrameTimes floors;
  for (auto _ : state) {
    if (!game->InPlay()) {
      state.PauseTiming();
      game.reset();
      game = BenchGame::Start("window", stage, true, error);
      state.ResumeTiming();
      if (!game) break;
    }
    auto start = std::chrono::steady_clock::now();
    game->Tick();
    const double ms = MillisecondsSince(start);
    if (!game->InPlay()) continue;
    frames.Add(ms);
    start = std::chrono::steady_clock::now();
    game->app().engine().FindSystem<engine::Renderer>()->Render();
    game->app().window()->Show();
    floors.Add(MillisecondsSince(start));
  }
  if (!game) {
    state.SkipWithError(error.c_str());
    return;
  }
  frames.Report(state, "ms");
  floors.Report(state, "floorMs");
  state.counters["timesFloor"] = frames.Percentile(50) / floors.Percentile(50);
  ReportDraws(state, game->app());
}
BENCHMARK(BM_WindowedStageFrame)
    ->DenseRange(11, 15)
    ->Iterations(300)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);

fs::path FreshDir(const std::string& name, int level) {
  fs::path dir = fs::temp_directory_path() / ("posewall_bench_" + name);
  fs::remove_all(dir);
  fs::create_directories(dir);
  if (level > 1) {
    std::ofstream(dir / "prefs.json") << "{\"_data\": \"{\\\"level\\\":" << level << "}\"}";
  }
  return dir;
}

// From launch to the first frame on screen, each launch a new process (it says when the frame
// is shown, then ends), beside a bare SDL window with a GL 3.3 context doing the same, launched
// in turn. Also the whole run to its exit.
void BM_WindowedLaunchToFirstFrame(benchmark::State& state) {
  if (!HaveDisplay(state)) return;
  const std::string shown = "first frame shown";
  FrameTimes game;
  FrameTimes bare;
  FrameTimes gameExit;
  FrameTimes bareExit;
  for (auto _ : state) {
    const fs::path dir = FreshDir("launch", 1);
    const ChildEnding run = Launch({POSEWALL_GAME_BINARY, "--virtual-clock", "--run-seconds",
                                    "0.001", "--log-level", "info", "--data-dir", dir.string()},
                                   shown);
    const ChildEnding floor = Launch({POSEWALL_BARE_WINDOW_BINARY}, shown);
    if (!Fine(run) || !Fine(floor)) {
      state.SkipWithError("a launch failed");
      return;
    }
    game.Add(run.markSeconds * 1000);
    bare.Add(floor.markSeconds * 1000);
    gameExit.Add(run.seconds * 1000);
    bareExit.Add(floor.seconds * 1000);
  }
  game.Report(state, "ms");
  bare.Report(state, "bareMs");
  state.counters["timesBare"] = game.Percentile(50) / bare.Percentile(50);
  state.counters["toExitMs"] = gameExit.Percentile(50);
  state.counters["bareToExitMs"] = bareExit.Percentile(50);
}
BENCHMARK(BM_WindowedLaunchToFirstFrame)
    ->Iterations(15)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);

// The peak resident memory of the game in a window, its own process, autoplaying from the given
// stage for 20 seconds of game time; beside a bare SDL window with a GL context.
void BM_WindowedPeakMemory(benchmark::State& state) {
  if (!HaveDisplay(state)) return;
  const int stage = static_cast<int>(state.range(0));
  for (auto _ : state) {
    const fs::path dir = FreshDir("memory", stage);
    const ChildEnding run =
        Launch({POSEWALL_GAME_BINARY, "--virtual-clock", "--autoplay", "--run-seconds", "20",
                "--log-level", "error", "--data-dir", dir.string()});
    const ChildEnding floor = Launch({POSEWALL_BARE_WINDOW_BINARY});
    if (!Fine(run) || !Fine(floor)) {
      state.SkipWithError("a run failed");
      return;
    }
    state.counters["peakRssMB"] = run.peakMB;
    state.counters["barePeakRssMB"] = floor.peakMB;
  }
}
BENCHMARK(BM_WindowedPeakMemory)->Arg(1)->Arg(15)->Iterations(1)->Unit(benchmark::kMillisecond);

// The start-up sequence's own waits: the virtual time a headless game takes to its menu.
double StartupWaits() {
  const fs::path dir = FreshDir("waits", 1);
  Options options;
  options.headless = true;
  options.dataDir = dir.string();
  options.logLevel = "error";
  GameApp app(options);
  std::string error;
  if (!app.Init(error)) return 0;
  while (!BenchGame::MenuReady() && app.engine().clock().realtimeSinceStartup() < 10) app.Tick();
  return app.engine().clock().realtimeSinceStartup();
}

// From launch to a menu that takes touches, in a window on the real clock: the time on top of
// the start-up sequence's own waits.
void BM_WindowedLaunchToMenu(benchmark::State& state) {
  if (!HaveDisplay(state)) return;
  const double waits = StartupWaits();
  FrameTimes over;
  for (auto _ : state) {
    const fs::path dir = FreshDir("menu", 1);
    const auto start = std::chrono::steady_clock::now();
    Options options;
    options.dataDir = dir.string();
    options.logLevel = "error";
    auto app = std::make_unique<GameApp>(options);
    std::string error;
    if (!app->Init(error) || !app->window()) {
      state.SkipWithError(("no window: " + error).c_str());
      return;
    }
    while (!BenchGame::MenuReady() && app->engine().clock().realtimeSinceStartup() < 10) {
      app->Tick();
    }
    over.Add(MillisecondsSince(start) - waits * 1000.0);
    state.PauseTiming();
    app.reset();
    state.ResumeTiming();
  }
  state.counters["startupWaitsSeconds"] = waits;
  over.Report(state, "overWaitsMs");
}
BENCHMARK(BM_WindowedLaunchToMenu)->Iterations(5)->Unit(benchmark::kMillisecond);

// Making a light text's outline, once a text: glyph-like strokes (4 px wide, 10 px apart, the
// block's full height) the size of a coin count, of "LEVEL N" and of the menu's title.
void BM_TextOutline(benchmark::State& state) {
  const glm::ivec2 size(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  const float width = engine::TextOutline::Width(static_cast<int>(state.range(2)));
  std::vector<uint8_t> coverage(static_cast<size_t>(size.x) * size.y, 0);
  for (int y = 0; y < size.y; ++y) {
    for (int x = 0; x < size.x; ++x) coverage[y * size.x + x] = x % 10 < 4 ? 255 : 0;
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(engine::TextOutline::Build(coverage, size, width).data());
  }
}
BENCHMARK(BM_TextOutline)
    ->Args({60, 36, 30})
    ->Args({248, 56, 50})
    ->Args({560, 120, 100})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
