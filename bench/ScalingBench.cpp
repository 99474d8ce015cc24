#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "BenchGame.h"
#include "ChildProcess.h"
#include "FrameTimes.h"

namespace {

namespace fs = std::filesystem;
using engine::testing::ChildProcess;

// The content with stage one made by tools/make_bench_fixtures.py: `characters` side by side
// before `walls` walls. Empty when it cannot be made.
std::string FixtureAssets(int characters, int walls) {
  const fs::path dir =
      fs::temp_directory_path() /
      ("posewall_fixture_" + std::to_string(characters) + "x" + std::to_string(walls));
  fs::remove_all(dir);
  std::error_code ec;
  fs::copy(POSEWALL_ASSET_DIR, dir, fs::copy_options::recursive, ec);
  if (ec) return "";
  ChildProcess maker({"python3", std::string(POSEWALL_TOOLS_DIR) + "/make_bench_fixtures.py",
                      "--characters", std::to_string(characters), "--walls", std::to_string(walls),
                      "--out", (dir / "Prefabs" / "Stages" / "Stage1.json").string()});
  if (!maker.Run().Exited(0)) return "";
  return dir.string();
}

// The median headless frame in play (a finger holding the first hand) of stage one as made.
double FixtureFrameUs(int characters, int walls, std::string& error) {
  const std::string assets = FixtureAssets(characters, walls);
  if (assets.empty()) {
    error = "cannot make the fixture (python3 and tools/make_bench_fixtures.py)";
    return -1;
  }
  auto game = BenchGame::Start("fixture", 1, false, error, assets);
  if (!game) return -1;
  FrameTimes frames;
  for (int i = 0; i < 600; ++i) {
    game->HoldDrag();
    const auto start = std::chrono::steady_clock::now();
    game->Tick();
    const double ms = MillisecondsSince(start);
    if (game->InPlay()) frames.Add(ms);
  }
  game.reset();
  fs::remove_all(assets);
  return frames.Percentile(50) * 1000.0;
}

// What one more character and one more wall cost a headless frame: a stage of 8 characters and
// one of 40 walls beside the same stage with one of each.
void BM_ScalingCost(benchmark::State& state) {
  for (auto _ : state) {
    std::string error;
    const double base = FixtureFrameUs(1, 1, error);
    const double eight = FixtureFrameUs(8, 1, error);
    const double forty = FixtureFrameUs(1, 40, error);
    if (base < 0 || eight < 0 || forty < 0) {
      state.SkipWithError(error.c_str());
      return;
    }
    state.counters["oneOfEachUs"] = base;
    state.counters["eightCharactersUs"] = eight;
    state.counters["fortyWallsUs"] = forty;
    state.counters["perCharacterUs"] = (eight - base) / 7.0;
    state.counters["perWallUs"] = (forty - base) / 39.0;
  }
}
BENCHMARK(BM_ScalingCost)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
