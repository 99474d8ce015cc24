#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "app/GameApp.h"
#include "core/GameManager.h"
#include "platform/Engine.h"
#include "platform/Objects.h"
#include "platform/PhysicsWorld.h"
#include "screens/UIManager.h"

namespace {

namespace fs = std::filesystem;

fs::path FreshDataDir(const std::string& name, int level) {
  fs::path dir = fs::temp_directory_path() / ("posewall_bench_" + name);
  fs::remove_all(dir);
  fs::create_directories(dir);
  if (level > 1) {
    std::ofstream(dir / "prefs.json") << "{\"_data\": \"{\\\"level\\\":" << level << "}\"}";
  }
  return dir;
}

std::unique_ptr<GameApp> MakeGame(const fs::path& dataDir, bool autoplay) {
  Options options;
  options.headless = true;
  options.autoplay = autoplay;
  options.dataDir = dataDir.string();
  options.logLevel = "error";
  options.seed = 3;
  options.seedSet = true;
  auto app = std::make_unique<GameApp>(options);
  std::string error;
  if (!app->Init(error)) return nullptr;
  return app;
}

bool MenuReady() {
  auto* ui = engine::FindObjectOfType<UIManager>();
  return ui && ui->currState == UISTATE::MENU && ui->mainMenu && ui->mainMenu->activeSelf() &&
         !(ui->raycast && ui->raycast->activeInHierarchy());
}

// One frame of a stage in play: walls moving, every system on.
void BM_StageFrame(benchmark::State& state) {
  int stage = static_cast<int>(state.range(0));
  fs::path dir = FreshDataDir("stage" + std::to_string(stage), stage);
  auto app = MakeGame(dir, false);
  if (!app) {
    state.SkipWithError("game did not start");
    return;
  }
  while (!MenuReady() && app->engine().clock().realtimeSinceStartup() < 10) app->Tick();
  engine::FindObjectOfType<UIManager>()->UIState(UISTATE::INGAME, 0);
  engine::FindObjectOfType<GameManager>()->IsGameplay = true;
  for (int i = 0; i < 30; ++i) app->Tick();
  auto* world = app->engine().FindSystem<engine::PhysicsWorld>();
  double manifolds = 0;
  double pairs = 0;
  for (auto _ : state) {
    app->Tick();
    manifolds += static_cast<double>(world->manifoldCount());
    pairs += static_cast<double>(world->pairCount());
  }
  // Bullet's contact manifolds and overlapping pairs after a frame, on average.
  state.counters["manifolds"] = benchmark::Counter(manifolds, benchmark::Counter::kAvgIterations);
  state.counters["pairs"] = benchmark::Counter(pairs, benchmark::Counter::kAvgIterations);
  fs::remove_all(dir);
}
BENCHMARK(BM_StageFrame)->DenseRange(1, 15)->Iterations(240)->Unit(benchmark::kMicrosecond);

// Stages 1 to 15 autoplayed from a fresh record: game seconds per CPU second.
void BM_AutoplayStages1To15(benchmark::State& state) {
  for (auto _ : state) {
    fs::path dir = FreshDataDir("autoplay", 1);
    auto app = MakeGame(dir, true);
    if (!app) {
      state.SkipWithError("game did not start");
      return;
    }
    auto start = std::chrono::steady_clock::now();
    auto* game = engine::FindObjectOfType<GameManager>();
    while (game->Level() <= 15 && app->engine().clock().realtimeSinceStartup() < 3000) {
      app->Tick();
    }
    double cpu = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    double gameSeconds = app->engine().clock().realtimeSinceStartup();
    state.counters["gameSeconds"] = gameSeconds;
    state.counters["timesRealTime"] = gameSeconds / cpu;
    state.counters["levelReached"] = game->Level();
    fs::remove_all(dir);
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["peakRssMB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_AutoplayStages1To15)->Iterations(1)->Unit(benchmark::kMillisecond);

// From launch to a menu that takes touches: CPU cost on top of the start-up's own waits.
void BM_LaunchToMenu(benchmark::State& state) {
  double virtualSeconds = 0;
  for (auto _ : state) {
    fs::path dir = FreshDataDir("launch", 1);
    auto app = MakeGame(dir, false);
    if (!app) {
      state.SkipWithError("game did not start");
      return;
    }
    while (!MenuReady() && app->engine().clock().realtimeSinceStartup() < 10) app->Tick();
    virtualSeconds = app->engine().clock().realtimeSinceStartup();
    state.PauseTiming();
    app.reset();
    fs::remove_all(dir);
    state.ResumeTiming();
  }
  state.counters["startupWaitsSeconds"] = virtualSeconds;
}
BENCHMARK(BM_LaunchToMenu)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
