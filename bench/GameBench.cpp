#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "BenchGame.h"
#include "ChildProcess.h"
#include "FrameTimes.h"
#include "app/GameApp.h"
#include "platform/assets/Objects.h"
#include "platform/objects/Engine.h"
#include "platform/physics/CollisionGroup.h"
#include "platform/physics/PhysicsWorld.h"

namespace {

namespace fs = std::filesystem;
using engine::testing::ChildEnding;
using engine::testing::ChildProcess;
using json = nlohmann::json;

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

// The autoplayer wins stages 1 to 15 from a fresh record in 236 s of game time (seed 3); the
// run stops soon after, a few seconds into level 16.
constexpr double kAutoplaySeconds = 240;

struct AutoplayRun {
  ChildEnding ended;
  int levelReached = 0;
};

// The level the saved record in `dataDir` has reached; 0 when there is none to read.
int SavedLevel(const fs::path& dataDir) {
  std::ifstream in(dataDir / "prefs.json");
  const json prefs = json::parse(in, nullptr, false);
  if (!prefs.is_object() || !prefs.contains("_data") || !prefs["_data"].is_string()) return 0;
  const json record = json::parse(prefs["_data"].get<std::string>(), nullptr, false);
  return record.is_object() ? record.value("level", 0) : 0;
}

// The game's own binary autoplaying headless from a fresh record, a new process measured to its
// last page; what it reached is read from the record it saved.
AutoplayRun AutoplayInChild() {
  const fs::path dir = fs::temp_directory_path() / "posewall_bench_autoplay";
  fs::remove_all(dir);
  fs::create_directories(dir);
  ChildProcess child({POSEWALL_GAME_BINARY, "--headless", "--autoplay", "--seed", "3",
                      "--run-seconds", std::to_string(kAutoplaySeconds), "--log-level", "error",
                      "--data-dir", dir.string()});
  AutoplayRun run{child.MeasurePeakMemory().Run(), 0};
  run.levelReached = SavedLevel(dir);
  fs::remove_all(dir);
  return run;
}

// The floor: the same binary started and ended at once, its libraries loaded and nothing played.
ChildEnding BareBinary() {
  ChildProcess child({POSEWALL_GAME_BINARY, "--version"});
  return child.MeasurePeakMemory().Run();
}

void BM_AutoplayStages1To15(benchmark::State& state) {
  for (auto _ : state) {
    const AutoplayRun run = AutoplayInChild();
    const ChildEnding bare = BareBinary();
    if (!run.ended.Exited(0) || !bare.Exited(0)) {
      state.SkipWithError(("the game " + run.ended.Describe() + "; bare " + bare.Describe() + "\n" +
                           run.ended.ErrTail(10))
                              .c_str());
      return;
    }
    if (run.levelReached <= 15) {
      state.SkipWithError("the autoplay did not win stages 1 to 15 in its time");
      return;
    }
    state.counters["gameSeconds"] = kAutoplaySeconds;
    state.counters["timesRealTime"] = kAutoplaySeconds / run.ended.seconds;
    state.counters["levelReached"] = run.levelReached;
    state.counters["peakRssMB"] = run.ended.peakMB;
    state.counters["barePeakRssMB"] = bare.peakMB;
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
