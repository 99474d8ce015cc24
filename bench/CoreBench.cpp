#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "TestContext.h"
#include "core/UserData.h"
#include "platform/assets/AssetStore.h"
#include "platform/assets/Objects.h"
#include "platform/assets/Template.h"
#include "platform/objects/Component.h"

namespace {

using engine::testing::TestContext;

class Waiter : public engine::Component {
 public:
  engine::Routine Loop() {
    for (;;) co_await engine::NextFrame{};
  }
};

// One frame in which 10,000 routines each resume from a frame wait and wait again.
void BM_RoutineFrame10k(benchmark::State& state) {
  TestContext ctx;
  Waiter& w = ctx.Add<Waiter>("w");
  for (int i = 0; i < 10000; ++i) w.StartCoroutine(w.Loop());
  ctx.Frames(2);
  for (auto _ : state) ctx.Frames(1);
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_RoutineFrame10k)->Unit(benchmark::kMicrosecond);

nlohmann::json Node(int& budget, int depth) {
  nlohmann::json node = {{"name", "n" + std::to_string(budget)},
                         {"transform", {{"position", {0, 1, 0}}}}};
  --budget;
  nlohmann::json children = nlohmann::json::array();
  for (int i = 0; i < 4 && budget > 0 && depth < 4; ++i)
    children.push_back(Node(budget, depth + 1));
  if (!children.empty()) node["children"] = children;
  return node;
}

// Building a 200-object template (from the cache) and destroying it again.
void BM_Instantiate200(benchmark::State& state) {
  std::filesystem::path dir = std::filesystem::temp_directory_path() / "posewall_bench_assets";
  std::filesystem::create_directories(dir / "Prefabs");
  int budget = 200;
  std::ofstream(dir / "Prefabs/Big.json") << Node(budget, 0).dump();
  engine::EngineConfig config = TestContext::DefaultConfig();
  config.assetsDir = dir;
  TestContext ctx(config);
  auto tpl = ctx.engine().Get<engine::AssetStore>().LoadTemplate("Prefabs/Big");
  if (!tpl) {
    state.SkipWithError("template did not load");
    return;
  }
  for (auto _ : state) {
    engine::GameObject* made = engine::Instantiate(*tpl);
    ctx.scene().DestroyImmediate(made);
  }
  state.SetItemsProcessed(state.iterations() * 200);
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_Instantiate200)->Unit(benchmark::kMicrosecond);

// One change of the saved record: the whole record written, flushed and renamed into place.
void BM_SavedRecordChange(benchmark::State& state) {
  std::filesystem::path dir = std::filesystem::temp_directory_path() / "posewall_bench_prefs";
  std::filesystem::remove_all(dir);
  engine::EngineConfig config = TestContext::DefaultConfig();
  config.dataDir = dir;
  TestContext ctx(config);
  UserData record;
  for (auto _ : state) {
    ++record.money;
    record.Save();
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_SavedRecordChange)->Unit(benchmark::kMicrosecond);

// The floor to compare against: the same bytes written, fsynced and renamed by hand, then the
// folder flushed, as the store does so that the rename survives a power cut.
void BM_BareWriteFsyncRename(benchmark::State& state) {
  std::filesystem::path dir = std::filesystem::temp_directory_path() / "posewall_bench_bare";
  std::filesystem::create_directories(dir);
  std::string bytes = nlohmann::json{{"_data", UserData().ToJson()}}.dump();
  std::string tmp = (dir / "prefs.json.tmp").string();
  std::string final = (dir / "prefs.json").string();
  for (auto _ : state) {
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (::write(fd, bytes.data(), bytes.size()) < 0) state.SkipWithError("write failed");
    ::fsync(fd);
    ::close(fd);
    ::rename(tmp.c_str(), final.c_str());
    int folder = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    ::fsync(folder);
    ::close(folder);
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_BareWriteFsyncRename)->Unit(benchmark::kMicrosecond);

}  // namespace
