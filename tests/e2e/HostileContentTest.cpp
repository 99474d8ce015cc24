/*
 * Runs the game binary as a child process on a private copy of its content and data, with one
 * thing broken, and checks that it copes. Each row of the case table damages a file, and the test
 * then starts the game and reads its stderr, exit code and dump. The game may either refuse to
 * start with code 1 and a reason, or play its full half minute; some rows demand the second. A
 * child process turns a crash or a hang into a result the test can report.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <ostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "ChildProcess.h"

namespace {

namespace fs = std::filesystem;
using engine::testing::ChildEnding;
using engine::testing::ChildProcess;
using nlohmann::json;

// Binary mode keeps the bytes exact for the comparison of kept files. A file that cannot be opened
// gives an empty string, on which ReadJson's parse throws.
std::string ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteBytes(const fs::path& file, const std::string& bytes) {
  // The temporary stream closes at the end of the statement, so the bytes are written out before
  // the game starts.
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

json ReadJson(const fs::path& file) {
  return json::parse(ReadBytes(file));
}

// The first "#..." reference anywhere in the tree, pointed at nothing.
bool BreakFirstReference(json& node) {
  if (node.is_string()) {
    // With a start position of 0, rfind matches only at the very beginning, so a '#' further into
    // the text does not count.
    if (node.get<std::string>().rfind('#', 0) != 0) return false;
    node = "#NoSuchObject/Anywhere";
    return true;
  }
  if (!node.is_structured()) return false;
  // Goes depth first and stops at the first hit, so exactly one reference changes. Objects are
  // walked in key order, which need not be the order in the file.
  for (auto& child : node) {
    if (BreakFirstReference(child)) return true;
  }
  return false;
}

// One way to break the game's files and what must come of it. The name becomes part of both the
// test's name and its folder, so it must be unique and made of letters and digits.
struct Hostile {
  const char* name;
  // Changes one file of the content copy or of the data folder, which start as the game's own.
  std::function<void(const fs::path& assets, const fs::path& data)> change;
  const char* message;         // what stderr must say
  bool mustStillPlay;          // the autoplayer still wins levels
  const char* once = nullptr;  // said exactly once however often it happens
};

// GoogleTest finds this by its name and prints the case with it instead of dumping the struct's
// raw bytes.
void PrintTo(const Hostile& c, std::ostream* out) {
  *out << c.name;
}

const Hostile kCases[] = {
    {"StageWithAMissingReference",
     [](const fs::path& assets, const fs::path&) {
       fs::path file = assets / "Prefabs/Stages/Stage1.json";
       json stage = ReadJson(file);
       // Without a reference to break the file would stay sound and the case would test nothing.
       ASSERT_TRUE(BreakFirstReference(stage));
       WriteBytes(file, stage.dump(1));
     },
     "Prefabs/Stages/Stage1.json: /components/", false},
    {"FirstStageMissing",
     [](const fs::path& assets, const fs::path&) {
       fs::remove(assets / "Prefabs/Stages/Stage1.json");
     },
     "posewall: cannot start: stage template Prefabs/Stages/Stage1 could not be loaded", false,
     "Stage1 could not be loaded"},
    {"WinScreenMissing",
     [](const fs::path& assets, const fs::path&) { fs::remove(assets / "Prefabs/UI/Win.json"); },
     "the win screen is missing; back to the menu", false},
    {"ScreenWithAValueOfTheWrongType",
     [](const fs::path& assets, const fs::path&) {
       fs::path file = assets / "Prefabs/UI/MainMenu.json";
       json screen = ReadJson(file);
       for (auto& [key, value] : screen["components"][0].items()) {
         // The type stays, so the component is still recognised and the fault lies in one of its
         // values. Which key gets hit depends on key order, so the expected message stops at the
         // component's path.
         if (key != "type") {
           value = json{{"wrong", true}};
           break;
         }
       }
       WriteBytes(file, screen.dump(1));
     },
     "Prefabs/UI/MainMenu.json: /components/0/", false},
    {"SceneWithAValueOfTheWrongType",
     [](const fs::path& assets, const fs::path&) {
       fs::path file = assets / "Scenes/Game.json";
       json scene = ReadJson(file);
       scene["children"] = 42;
       WriteBytes(file, scene.dump(1));
     },
     "Scenes/Game.json: /children: expected an array", false},
    {"LoopOfUse",
     [](const fs::path& assets, const fs::path&) {
       // The two templates name each other, so following "use" would never end.
       WriteBytes(assets / "Prefabs/Characters/Hero.json",
                  R"({"name": "Hero", "use": "Prefabs/Characters/HeroBase"})");
       WriteBytes(assets / "Prefabs/Characters/HeroBase.json",
                  R"({"name": "HeroBase", "use": "Prefabs/Characters/Hero"})");
     },
     "loop of \"use\"", false},
    {"HugeTemplate",
     [](const fs::path& assets, const fs::path&) {
       std::ofstream out(assets / "Prefabs/Stages/Stage1.json", std::ios::binary);
       out << R"({"name": "Stage1", "pad": [)";
       // Each chunk is 1002 bytes, and 40,000 of them make about 40.1 million, above the 32 MiB
       // limit of 33,554,432. The text is valid JSON, so only its size can be refused.
       const std::string chunk = std::string(1000, ' ') + "1,";
       for (int i = 0; i < 40 * 1000; ++i) out << chunk;
       out << "1]}";
     },
     "Stage1.json: larger than 32 MiB", false},
    {"DeeplyNestedTemplate",
     [](const fs::path& assets, const fs::path&) {
       // The brackets balance and come to only 400,000 bytes, so neither syntax nor size is at
       // fault, just the depth.
       WriteBytes(assets / "Prefabs/UI/MainMenu.json",
                  std::string(200000, '[') + std::string(200000, ']'));
     },
     "MainMenu.json: JSON nested deeper than", false},
    {"SoundClipThatIsNotAWav",
     [](const fs::path& assets, const fs::path&) {
       WriteBytes(assets / "Audio/SFX/Accept.wav", "ID3\x04 this is an mp3, honest\n");
     },
     "Audio/SFX/Accept.wav: not a RIFF/WAVE file", true},
    {"PreferencesFileThatIsADirectory",
     [](const fs::path&, const fs::path& data) { fs::create_directories(data / "prefs.json"); },
     "prefs.json' is a directory", true, "progress cannot be saved"},
    {"PreferencesFileOfBinaryGarbage",
     [](const fs::path&, const fs::path& data) {
       // The fixed seed gives the same garbage on every run, so a failure can be repeated.
       std::mt19937 random(7);
       std::string bytes(65536, '\0');
       for (char& c : bytes) c = static_cast<char>(random());
       // A first byte that is not UTF-8 is quoted in the warning: the dump once died of it.
       bytes[0] = '\xD5';
       WriteBytes(data / "prefs.json", bytes);
     },
     "prefs.json' is not valid JSON", true},
    {"PreferencesFileOf100MB",
     [](const fs::path&, const fs::path& data) {
       WriteBytes(data / "prefs.json", "{\"_data\": \"");
       // Growing the file fills it with zero bytes without building them in memory; 100 << 20 is
       // the 104857600 in the expected message.
       fs::resize_file(data / "prefs.json", 100u << 20);
     },
     "prefs.json' is too large (104857600 bytes", true},
};

// Runs the game binary on the content copy and data folder, with no shell in between. A
// wedged game is a failure too, not a stuck test.
ChildEnding RunGame(const fs::path& assets, const fs::path& data, const fs::path& dump) {
  // The log level has to let warnings through, since the test looks for the expected messages in
  // stderr.
  ChildProcess game({POSEWALL_BINARY, "--headless", "--autoplay", "--run-seconds", "30",
                     "--log-level", "warning", "--assets", assets.string(), "--data-dir",
                     data.string(), "--dump", dump.string()});
  return game.TimeLimit(120).Run();
}

class HostileContent : public ::testing::TestWithParam<Hostile> {
 protected:
  void SetUp() override {
    dir_ = fs::path(::testing::TempDir()) /
           ("posewall_hostile_" + std::string(GetParam().name) + "_" + std::to_string(::getpid()));
    // The process id in the folder's name keeps test processes running side by side apart, and
    // copying the content lets a case damage it in place without touching the original.
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "data");
    fs::copy(POSEWALL_ASSET_DIR, dir_ / "assets", fs::copy_options::recursive);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_P(HostileContent, SaysWhatIsWrongAndPlaysOnOrExitsCleanly) {
  const Hostile& c = GetParam();
  const fs::path assets = dir_ / "assets";
  const fs::path data = dir_ / "data";
  c.change(assets, data);
  // Taken after the damage and before the run, so it holds the broken preferences themselves. It
  // stays empty when there is no such file or a directory stands in its place.
  const std::string before =
      fs::is_regular_file(data / "prefs.json") ? ReadBytes(data / "prefs.json") : std::string();

  const ChildEnding run = RunGame(assets, data, dir_ / "dump.json");
  ASSERT_FALSE(run.timedOut) << "the game hung";
  ASSERT_GE(run.code(), 0) << "the game " << run.Describe() << ":\n" << run.ErrTail();
  // This is what the C++ runtime prints when an exception goes uncaught.
  EXPECT_EQ(run.err.find("terminate called"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find(c.message), std::string::npos)
      << "stderr does not say \"" << c.message << "\":\n"
      << run.err.substr(0, 4000);

  if (c.once) {
    size_t first = run.err.find(c.once);
    EXPECT_NE(first, std::string::npos) << run.err;
    // If the phrase is missing, first + 1 wraps round to 0 and this search finds nothing either,
    // so only the check above fails.
    EXPECT_EQ(run.err.find(c.once, first + 1), std::string::npos) << "said again:\n" << run.err;
  }

  if (run.code() == 1) {
    // A clean exit says why in its last word.
    EXPECT_NE(run.err.find("posewall: "), std::string::npos) << run.err;
    // Refusing to start is no way out for a case that must stay playable.
    EXPECT_FALSE(c.mustStillPlay) << run.err;
    // The checks below need the dump of a full run.
    return;
  }
  ASSERT_EQ(run.code(), 0) << run.err;
  json dump = json::parse(ReadBytes(dir_ / "dump.json"));
  // Thirty seconds at sixty frames a second make 1800.
  EXPECT_EQ(dump["frames"], 1800) << "the game ran its whole half minute";
  if (c.mustStillPlay) {
    EXPECT_GT(dump["autoplay"]["wins"].get<int>(), 0) << "the game was not playable";
    // The level starts at 1, so anything higher shows that a win was counted, even where it could
    // not be saved.
    EXPECT_GT(dump["record"]["level"].get<int>(), 1) << "progress was not kept in memory";
  }
  if (!before.empty()) {
    // The player's unreadable preferences must be set aside byte for byte, not overwritten or
    // dropped.
    EXPECT_EQ(ReadBytes(data / "prefs.json.corrupt.1"), before) << "the unreadable file is kept";
  }
}

// Names each test after its case instead of its index, so that a failure shows which damage caused
// it.
INSTANTIATE_TEST_SUITE_P(Files, HostileContent, ::testing::ValuesIn(kCases),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
