#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "app/GameApp.h"
#include "core/GameManager.h"
#include "gameplay/PointMovement.h"
#include "platform/assets/Objects.h"
#include "platform/input/InputSystem.h"
#include "platform/objects/Engine.h"
#include "platform/objects/Transform.h"
#include "platform/physics/CollisionGroup.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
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

// The game at the level its data folder holds, in play with its walls moving; null when it did not
// start.
std::unique_ptr<GameApp> GameInPlay(const fs::path& dir) {
  auto app = MakeGame(dir, false);
  if (!app) return nullptr;
  while (!MenuReady() && app->engine().clock().realtimeSinceStartup() < 10) app->Tick();
  engine::FindObjectOfType<UIManager>()->UIState(UISTATE::INGAME, 0);
  engine::FindObjectOfType<GameManager>()->IsGameplay = true;
  for (int i = 0; i < 30; ++i) app->Tick();
  return app;
}

// A finger held on the first character's right hand, circling so the arm is re-posed every frame.
class HeldDrag {
 public:
  bool Start(GameApp& app) {
    input_ = app.engine().FindSystem<engine::InputSystem>();
    engine::Camera* camera = engine::Camera::main();
    for (auto* point : engine::FindObjectsOfType<PointMovement>()) {
      if (point->gameObject().name() != "PointHandR" || !input_ || !camera) continue;
      const glm::vec3 at = camera->WorldToScreenPoint(point->transform().position());
      centre_ = glm::vec2(at.x, at.y) + glm::vec2(0.f, kRadius);
      Press(engine::PointerEvent::Kind::Down, centre_ - glm::vec2(0.f, kRadius));
      app.Tick();
      return true;
    }
    return false;
  }
  // Moves the finger on; the next frame reads it.
  void Move() {
    angle_ += 0.2f;
    const glm::vec2 offset(std::sin(angle_), -std::cos(angle_));
    Press(engine::PointerEvent::Kind::Move, centre_ + kRadius * offset);
  }

 private:
  static constexpr float kRadius = 60.f;
  void Press(engine::PointerEvent::Kind kind, glm::vec2 at) {
    input_->Inject({kind, 0, at.x, at.y});
  }

  engine::InputSystem* input_ = nullptr;
  glm::vec2 centre_{0.f};
  float angle_ = 0.f;
};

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

// One frame of a stage in play: walls moving, every system on.
void BM_StageFrame(benchmark::State& state) {
  int stage = static_cast<int>(state.range(0));
  fs::path dir = FreshDataDir("stage" + std::to_string(stage), stage);
  auto app = GameInPlay(dir);
  if (!app) {
    state.SkipWithError("game did not start");
    return;
  }
  auto* world = app->engine().FindSystem<engine::PhysicsWorld>();
  PairCounts counts;
  for (auto _ : state) {
    app->Tick();
    counts.Add(*world);
  }
  counts.Report(state);
  fs::remove_all(dir);
}
BENCHMARK(BM_StageFrame)->DenseRange(1, 15)->Iterations(240)->Unit(benchmark::kMicrosecond);

// One physics step of a stage in play, timed alone: after each untimed frame (walls moved, a
// hand dragged round, the figures posed) the world steps once more. With the second argument 0 the
// figures' collision groups are off, so their colliders pair with one another as they would without
// them.
void BM_StagePhysicsStep(benchmark::State& state) {
  int stage = static_cast<int>(state.range(0));
  fs::path dir = FreshDataDir("step" + std::to_string(stage), stage);
  auto app = GameInPlay(dir);
  if (!app) {
    state.SkipWithError("game did not start");
    return;
  }
  if (state.range(1) == 0) {
    for (auto* group : engine::FindObjectsOfType<engine::CollisionGroup>()) {
      group->set_enabled(false);
    }
  }
  HeldDrag drag;
  if (!drag.Start(*app)) {
    state.SkipWithError("no hand to drag");
    return;
  }
  auto* world = app->engine().FindSystem<engine::PhysicsWorld>();
  PairCounts counts;
  for (auto _ : state) {
    drag.Move();
    app->Tick();
    const auto start = std::chrono::steady_clock::now();
    world->FixedStep(0.02);
    state.SetIterationTime(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    counts.Add(*world);
  }
  counts.Report(state);
  fs::remove_all(dir);
}
BENCHMARK(BM_StagePhysicsStep)
    ->ArgsProduct({{1, 5, 12, 15}, {0, 1}})
    ->Iterations(240)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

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
