#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "app/GameApp.h"
#include "core/GameManager.h"
#include "core/UserData.h"
#include "platform/assets/Objects.h"
#include "platform/objects/Engine.h"

namespace {

namespace fs = std::filesystem;

// Resident memory of this process in bytes.
long ResidentBytes() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0;
  long resident = 0;
  statm >> pages >> resident;
  return resident * sysconf(_SC_PAGESIZE);
}

TEST(Soak, AThousandLevelsKeepMemoryFlatAndTheRecordConsistent) {
  fs::path dir = fs::path(::testing::TempDir()) / "soak_data";
  fs::remove_all(dir);
  Options options;
  options.headless = true;
  options.autoplay = true;
  options.dataDir = dir.string();
  options.logLevel = "error";
  options.seed = 11;
  options.seedSet = true;
  GameApp app(options);
  std::string error;
  ASSERT_TRUE(app.Init(error)) << error;
  auto* game = engine::FindObjectOfType<GameManager>();
  auto playTo = [&](int level) {
    while (game->Level() < level && app.engine().clock().realtimeSinceStartup() < 40000) {
      app.Tick();
    }
    return game->Level() >= level;
  };
  ASSERT_TRUE(playTo(2));
  std::printf("resident after level 1: %ld bytes\n", ResidentBytes());
  // The baseline is taken once every stage has been played: a larger stage needs more of the
  // heap and of the engine's tables than stage one did, which is growth to a bound, not a leak.
  ASSERT_TRUE(playTo(16));
  const long afterFirst = ResidentBytes();
  std::printf("resident after level 15: %ld bytes\n", afterFirst);
  for (int level : {100, 500}) {
    ASSERT_TRUE(playTo(level)) << "reached level " << game->Level();
    std::printf("resident after level %d: %ld bytes\n", level - 1, ResidentBytes());
  }
  ASSERT_TRUE(playTo(1001)) << "reached level " << game->Level();
  long atEnd = ResidentBytes();
  EXPECT_LE(atEnd - afterFirst, 2L << 20) << "grew from " << afterFirst << " to " << atEnd;
  EXPECT_LE(atEnd, 40L << 20);
  EXPECT_EQ(app.autoplayer()->losses(), 0);
  int warnings = 0;
  for (const engine::LogLine& line : app.engine().log().lines()) {
    bool stagePath = line.text.rfind("Prefabs/Stages/Stage", 0) == 0;
    if (line.level != engine::LogLevel::Info && !stagePath) ++warnings;
  }
  EXPECT_EQ(warnings, 0);
  app.Finish();
  // What is stored is what the game holds.
  UserData stored;
  std::string parseError;
  std::ifstream in(dir / "prefs.json");
  nlohmann::json prefs = nlohmann::json::parse(in);
  ASSERT_TRUE(UserData::FromJson(prefs["_data"].get<std::string>(), stored, parseError));
  EXPECT_EQ(stored.ToJson(), game->record().ToJson());
  fs::remove_all(dir);
}

}  // namespace
