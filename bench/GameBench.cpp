#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "BenchGame.h"
#include "FrameTimes.h"
#include "app/GameApp.h"
#include "core/GameManager.h"
#include "platform/assets/Objects.h"
#include "platform/objects/Engine.h"
#include "platform/physics/CollisionGroup.h"
#include "platform/physics/PhysicsWorld.h"

namespace {

namespace fs = std::filesystem;

// Frames of a stage in play, headless, every system on, with a finger holding the hero's hand
// and moving it. Frames that run a physics step and frames that do not are timed apart (at 60
// frames a second and 50 steps, five frames in six step).
void BM_StageFrame(benchmark::State& state) {
  const int stage = static_cast<int>(state.range(0));
  std::string error;
  auto game = BenchGame::Start("stage" + std::to_string(stage), stage, false, error);
  if (!game) {
    state.SkipWithError(error.c_str());
    return;
  }
  engine::Engine& engine = game->app().engine();
  FrameTimes all;
  FrameTimes stepped;
  FrameTimes unstepped;
  for (auto _ : state) {
    game->HoldDrag();
    const int64_t steps = engine.fixedStepsCompleted();
    const auto start = std::chrono::steady_clock::now();
    game->Tick();
    const double ms = MillisecondsSince(start);
    if (!game->InPlay()) continue;
    all.Add(ms);
    (engine.fixedStepsCompleted() > steps ? stepped : unstepped).Add(ms);
  }
  all.Report(state, "us", 1000.0);
  stepped.Report(state, "stepUs", 1000.0);
  unstepped.Report(state, "noStepUs", 1000.0);
}
BENCHMARK(BM_StageFrame)->DenseRange(1, 15)->Iterations(600)->Unit(benchmark::kMicrosecond);

// Bullet's contact manifolds and overlapping pairs after an iteration, on average.
struct PairCounts {
  double manifolds = 0;
  double pairs = 0;
  void Add(const engine::PhysicsWorld& world) {
    manifolds += static_cast<double>(world.manifoldCount());
    pairs += static_cast<double>(world.pairCount());
  }
  void Report(benchmark::State& state) const {
    state.counters["manifolds"] = benchmark::Counter(manifolds, benchmark::Counter::kAvgIterations);
    state.counters["pairs"] = benchmark::Counter(pairs, benchmark::Counter::kAvgIterations);
  }
};

// One physics step of a stage in play, timed alone: after each untimed frame (walls moved, the
// hand held and dragged, the figures posed) the world steps once more. With the second argument
// 0 the figures' collision groups are off, so their colliders pair with one another as they
// would without them.
void BM_StagePhysicsStep(benchmark::State& state) {
  const int stage = static_cast<int>(state.range(0));
  std::string error;
  auto game = BenchGame::Start("step" + std::to_string(stage), stage, false, error);
  if (!game) {
    state.SkipWithError(error.c_str());
    return;
  }
  if (state.range(1) == 0) {
    for (auto* group : engine::FindObjectsOfType<engine::CollisionGroup>()) {
      group->set_enabled(false);
    }
  }
  auto* world = game->app().engine().FindSystem<engine::PhysicsWorld>();
  PairCounts counts;
  for (auto _ : state) {
    game->HoldDrag();
    game->Tick();
    const auto start = std::chrono::steady_clock::now();
    world->FixedStep(0.02);
    state.SetIterationTime(MillisecondsSince(start) / 1000.0);
    counts.Add(*world);
  }
  counts.Report(state);
}
BENCHMARK(BM_StagePhysicsStep)
    ->ArgsProduct({{1, 5, 12, 15}, {0, 1}})
    ->Iterations(240)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

struct AutoplayResult {
  double gameSeconds = 0;
  double cpuSeconds = 0;
  int levelReached = 0;
};

// Stages 1 to 15 autoplayed from a fresh record, in a child process so that its peak memory is
// the game's own.
void AutoplayInChild(int out) {
  fs::path dir = fs::temp_directory_path() / "posewall_bench_autoplay";
  fs::remove_all(dir);
  fs::create_directories(dir);
  Options options;
  options.headless = true;
  options.autoplay = true;
  options.dataDir = dir.string();
  options.logLevel = "error";
  options.seed = 3;
  options.seedSet = true;
  AutoplayResult result;
  {
    GameApp app(options);
    std::string error;
    if (app.Init(error)) {
      auto start = std::chrono::steady_clock::now();
      auto* game = engine::FindObjectOfType<GameManager>();
      while (game->Level() <= 15 && app.engine().clock().realtimeSinceStartup() < 3000) {
        app.Tick();
      }
      result.cpuSeconds =
          std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      result.gameSeconds = app.engine().clock().realtimeSinceStartup();
      result.levelReached = game->Level();
    }
  }
  fs::remove_all(dir);
  if (write(out, &result, sizeof result) != static_cast<ssize_t>(sizeof result)) _exit(1);
  _exit(0);
}

void BM_AutoplayStages1To15(benchmark::State& state) {
  for (auto _ : state) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) {
      state.SkipWithError("no pipe");
      return;
    }
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
      close(pipeEnds[0]);
      AutoplayInChild(pipeEnds[1]);
    }
    close(pipeEnds[1]);
    AutoplayResult result;
    const bool read = ::read(pipeEnds[0], &result, sizeof result) == sizeof result;
    close(pipeEnds[0]);
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    if (!read || result.levelReached == 0) {
      state.SkipWithError("the autoplay did not run");
      return;
    }
    state.counters["gameSeconds"] = result.gameSeconds;
    state.counters["timesRealTime"] = result.gameSeconds / result.cpuSeconds;
    state.counters["levelReached"] = result.levelReached;
    state.counters["peakRssMB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
  }
}
BENCHMARK(BM_AutoplayStages1To15)->Iterations(1)->Unit(benchmark::kMillisecond);

// From launch to a menu that takes touches: CPU cost on top of the start-up's own waits.
void BM_LaunchToMenu(benchmark::State& state) {
  double virtualSeconds = 0;
  for (auto _ : state) {
    fs::path dir = fs::temp_directory_path() / "posewall_bench_launch";
    fs::remove_all(dir);
    fs::create_directories(dir);
    Options options;
    options.headless = true;
    options.dataDir = dir.string();
    options.logLevel = "error";
    auto app = std::make_unique<GameApp>(options);
    std::string error;
    if (!app->Init(error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    while (!BenchGame::MenuReady() && app->engine().clock().realtimeSinceStartup() < 10)
      app->Tick();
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
