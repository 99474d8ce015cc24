#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <glm/glm.hpp>
#include <iostream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "XvfbDisplay.h"
#include "platform/render/PngFile.h"

namespace {

namespace fs = std::filesystem;
using engine::PngImage;
using engine::testing::ChildEnding;
using engine::testing::ChildProcess;
using engine::testing::XvfbDisplay;

std::string ReadAll(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A screenshot with its origin at the bottom-left, as the dump's rects are.
struct Shot {
  PngImage png;
  glm::vec3 At(int x, int y) const {
    const int row = png.height - 1 - y;
    const size_t i = (static_cast<size_t>(row) * static_cast<size_t>(png.width) + x) * 4;
    return glm::vec3(png.rgba[i], png.rgba[i + 1], png.rgba[i + 2]) / 255.f;
  }
  // The share of pixels in the rect (x, y, w, h) that pass `test`.
  double Share(const std::function<bool(glm::vec3)>& test, int x0, int y0, int w, int h) const {
    int hits = 0;
    int total = 0;
    for (int y = std::max(y0, 0); y < std::min(y0 + h, png.height); ++y) {
      for (int x = std::max(x0, 0); x < std::min(x0 + w, png.width); ++x) {
        hits += test(At(x, y)) ? 1 : 0;
        ++total;
      }
    }
    return total ? static_cast<double>(hits) / total : 0.0;
  }
  double Share(const std::function<bool(glm::vec3)>& test) const {
    return Share(test, 0, 0, png.width, png.height);
  }
  // Colours quantized to 16 levels a channel.
  size_t DistinctColours() const {
    std::set<int> seen;
    for (size_t i = 0; i + 3 < png.size(); i += 4) {
      seen.insert((png.rgba[i] >> 4) << 8 | (png.rgba[i + 1] >> 4) << 4 | (png.rgba[i + 2] >> 4));
    }
    return seen.size();
  }
};

std::function<bool(glm::vec3)> Near(glm::vec3 colour, float tolerance = 0.04f) {
  return [colour, tolerance](glm::vec3 p) {
    return glm::all(glm::lessThanEqual(glm::abs(p - colour), glm::vec3(tolerance)));
  };
}

// The lit wall, whatever its shade: strongly orange.
bool WallLike(glm::vec3 p) {
  return p.x > 0.55f && p.x - p.z > 0.4f && p.y > 0.25f && p.y < 0.75f * p.x;
}

glm::vec3 ColourOf(const nlohmann::json& component) {
  const auto& c = component.at("color");
  return {c[0].get<float>(), c[1].get<float>(), c[2].get<float>()};
}

// Screenshots of the game in a window on a private X server, read back and measured.
class WindowedTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!XvfbDisplay::Get().available()) GTEST_SKIP() << XvfbDisplay::Get().why();
    dir_ = fs::path(::testing::TempDir()) /
           ("windowed_" +
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
            std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    // A failed picture is kept for a person to look at.
    if (HasFailure() && fs::exists(dir_ / "shot.png")) {
      const fs::path kept = dir_.string() + "_failed.png";
      std::error_code ec;
      fs::copy_file(dir_ / "shot.png", kept, fs::copy_options::overwrite_existing, ec);
      std::cerr << "the screenshot is kept at " << kept << "; the game said:\n"
                << ended_.out << ended_.err << "\n"
                << dump_["game"].dump() << "\n";
    }
    fs::remove_all(dir_);
  }

  // Runs the game in a window for `seconds` of virtual time, with an optional input script,
  // and reads the screenshot and the dump. On the virtual clock every frame is one fixed step,
  // so a chosen moment comes at its time however slow the machine draws; `reached` says what
  // the run must have got to for the picture to be the one the test wants.
  using Reached = std::function<bool(const nlohmann::json& dump)>;
  void Run(double seconds, const std::string& script, const Reached& reached) {
    RunOnce(seconds, script, {"--virtual-clock"});
    if (HasFatalFailure()) return;
    ASSERT_TRUE(reached(dump_)) << "the run did not get where the picture is wanted: "
                                << dump_["game"].dump() << " " << dump_["uiState"];
  }
  void RunUntimed(double seconds) {
    Run(seconds, "", [](const nlohmann::json&) { return true; });
  }
  void RunOnce(double seconds, const std::string& script, const std::vector<std::string>& extra) {
    fs::remove_all(dir_ / "data");
    std::vector<std::string> argv = {POSEWALL_BINARY,
                                     "--run-seconds",
                                     std::to_string(seconds),
                                     "--data-dir",
                                     (dir_ / "data").string(),
                                     "--screenshot",
                                     (dir_ / "shot.png").string(),
                                     "--dump",
                                     (dir_ / "dump.json").string()};
    argv.insert(argv.end(), extra.begin(), extra.end());
    if (!script.empty()) {
      std::ofstream(dir_ / "in.txt") << script;
      argv.insert(argv.end(), {"--input", (dir_ / "in.txt").string()});
    }
    XvfbDisplay& display = XvfbDisplay::Get();
    ASSERT_TRUE(display.Ready()) << "display " << display.name()
                                 << " takes no connection before the game starts: "
                                 << display.state();
    // Quiet and the same everywhere: SDL's silent sound driver stands in for a sound card.
    ChildProcess game(argv);
    game.Set("DISPLAY", display.name()).Set("SDL_AUDIODRIVER", "dummy");
    ended_ = game.Run();
    ASSERT_TRUE(ended_.Exited(0)) << Ending();
    std::string error;
    ASSERT_TRUE(engine::ReadPng(dir_ / "shot.png", shot_.png, error)) << error << "\n" << Ending();
    dump_ = nlohmann::json::parse(ReadAll(dir_ / "dump.json"));
  }
  // All a person needs to tell a broken game from a broken display.
  std::string Ending() const {
    return "the game " + ended_.Describe() + " after " + std::to_string(ended_.seconds) +
           " s on display " + XvfbDisplay::Get().name() + " (" + XvfbDisplay::Get().state() +
           ")\nits standard output:\n" + ended_.out + "\nits standard error:\n" + ended_.ErrTail();
  }
  const nlohmann::json* Widget(const std::string& path) const {
    for (const auto& w : dump_["widgets"]) {
      if (w["path"] == path) return &w;
    }
    return nullptr;
  }
  static nlohmann::json Screen(const std::string& name) {
    return nlohmann::json::parse(
        ReadAll(fs::path(POSEWALL_ASSET_DIR) / "Prefabs" / "UI" / (name + ".json")));
  }
  static const nlohmann::json& Child(const nlohmann::json& node, const std::string& name) {
    for (const auto& c : node["children"]) {
      if (c["name"] == name) return c;
    }
    throw std::runtime_error("no child " + name);
  }

  fs::path dir_;
  ChildEnding ended_;
  Shot shot_;
  nlohmann::json dump_;
};

TEST_F(WindowedTest, TheLoadingScreenFillsTheFrame) {
  RunUntimed(0.8);
  if (HasFatalFailure()) return;
  ASSERT_EQ(shot_.png.width, 540);
  ASSERT_EQ(shot_.png.height, 960);
  EXPECT_EQ(dump_["screens"]["Loading"], true);
  const nlohmann::json loading = Screen("Loading");
  const glm::vec3 background = ColourOf(loading["components"][0]);
  const glm::vec3 logo = ColourOf(Child(loading, "Logo")["components"][0]);
  EXPECT_GT(shot_.Share(Near(background)), 0.6);
  // The star and the bar, in the logo's colour, in the upper and lower halves.
  EXPECT_GT(shot_.Share(Near(logo), 0, 480, 540, 480), 0.01);
  EXPECT_GT(shot_.Share(Near(logo), 0, 0, 540, 480), 0.005);
  EXPECT_GT(shot_.DistinctColours(), 8u);
}

TEST_F(WindowedTest, TheMenuButtonsAreWhereTheDumpSaysTheyAre) {
  RunUntimed(5.0);
  if (HasFatalFailure()) return;
  ASSERT_EQ(dump_["uiState"], "MENU");
  const nlohmann::json* play = Widget("MainMenu/PlayButton");
  ASSERT_NE(play, nullptr) << dump_["widgets"].dump();
  const nlohmann::json menu = Screen("MainMenu");
  const glm::vec3 green = ColourOf(Child(menu, "PlayButton")["components"][0]);
  const auto& r = (*play)["rect"];
  const int x = static_cast<int>(r[0].get<float>());
  const int y = static_cast<int>(r[1].get<float>());
  const int w = static_cast<int>(r[2].get<float>());
  const int h = static_cast<int>(r[3].get<float>());
  // A band across the left of the button, clear of its rounded ends and of its caption.
  EXPECT_GT(shot_.Share(Near(green), x + w / 12, y + h / 4, w / 12, h / 2), 0.97);
  EXPECT_GT(shot_.Share(Near(green), x, y, w, h), 0.5);
  // Not outside it.
  EXPECT_LT(shot_.Share(Near(green), x, y + h + 10, w, 40), 0.01);
  EXPECT_LT(shot_.Share(Near(green), x, y - 50, w, 40), 0.01);
  EXPECT_LT(shot_.Share(Near(green)), 0.2);
  // The caption: white inside the button.
  EXPECT_GT(shot_.Share(Near({1, 1, 1}, 0.1f), x, y, w, h), 0.05);
  EXPECT_GT(shot_.DistinctColours(), 8u);
}

TEST_F(WindowedTest, PlayShowsTheStageTheHeroAndTheMarkers) {
  Run(7.4, "4.0 tap 270 210\n", [](const auto& d) { return d["uiState"] == "INGAME"; });
  if (HasFatalFailure()) return;
  ASSERT_EQ(dump_["uiState"], "INGAME");
  ASSERT_EQ(dump_["game"]["isGameplay"], true);
  // Ground below the horizon, sky above.
  EXPECT_GT(shot_.Share([](glm::vec3 p) { return p.y > p.x && p.y > p.z; }, 0, 0, 540, 300), 0.8);
  EXPECT_GT(shot_.Share([](glm::vec3 p) { return p.z > p.x + 0.2f; }, 0, 700, 540, 150), 0.8);
  // The wall on its way, the hero's shirt, and the drag markers over the hero: rings in their
  // limbs' colours (the right hand's cyan, the head's pink).
  EXPECT_GT(shot_.Share(WallLike), 0.05);
  EXPECT_GT(shot_.Share([](glm::vec3 p) { return p.z > 0.5f && p.z > p.x + 0.4f && p.y < 0.7f; },
                        200, 300, 140, 300),
            0.02);
  EXPECT_GT(shot_.Share(Near({0.25f, 0.85f, 1.f}, 0.15f), 200, 300, 140, 300), 0.002);
  EXPECT_GT(shot_.Share(Near({1.f, 0.45f, 0.75f}, 0.15f), 200, 300, 140, 300), 0.002);
}

// Where two opaque meshes meet at one depth, the first drawn keeps the pixel: the same play must
// draw them in the same order on every run, wherever the meshes happen to lie in memory.
TEST_F(WindowedTest, TheSamePlayDrawsTheSamePictureOnEveryRun) {
  std::vector<uint8_t> first;
  for (int run = 0; run < 3; ++run) {
    RunOnce(7.0, "3.0 tap 270 210\n", {"--virtual-clock", "--seed", "7"});
    if (HasFatalFailure()) return;
    ASSERT_EQ(dump_["uiState"], "INGAME");
    const std::vector<uint8_t> pixels(shot_.png.rgba.get(),
                                      shot_.png.rgba.get() + shot_.png.size());
    if (run == 0) {
      first = pixels;
    } else {
      EXPECT_TRUE(pixels == first) << "run " << run << " drew another picture than the first";
    }
  }
}

TEST_F(WindowedTest, AWallCloseToTheHeroFillsMuchOfTheFrame) {
  // Play, then ready as soon as it shows: the wall hurries to the hero, a second away.
  Run(7.6, "4.0 tap 270 210\n6.4 tap 270 130\n",
      [](const auto& d) { return d["game"]["isGameplay"] == true; });
  if (HasFatalFailure()) return;
  ASSERT_EQ(dump_["game"]["isGameplay"], true) << dump_["game"].dump();
  EXPECT_GT(shot_.Share(WallLike), 0.15) << dump_["game"].dump();
}

TEST_F(WindowedTest, WinningShowsConfetti) {
  // Stage one by touch: play, raise the right hand to its target, ready.
  Run(8.8, "4.0 tap 270 210\n4.7 drag 301.3 404 311.2 565 0.25\n6.4 tap 270 130\n",
      [](const auto& d) { return d["game"]["isVictory"] == true; });
  if (HasFatalFailure()) return;
  ASSERT_EQ(dump_["game"]["isVictory"], true) << dump_["game"].dump();
  // Red flakes (nothing else on this screen is red) and yellow ones, all over the sky.
  auto red = [](glm::vec3 p) { return p.x > 0.45f && p.x > p.y + 0.3f && p.x > p.z + 0.25f; };
  auto yellow = [](glm::vec3 p) { return p.x > 0.45f && p.y > 0.35f && p.y > p.z + 0.3f; };
  EXPECT_GT(shot_.Share(red, 0, 480, 540, 400), 0.003);
  EXPECT_GT(shot_.Share(yellow, 0, 480, 540, 400), 0.003);
  EXPECT_GT(shot_.DistinctColours(), 40u);
}

TEST_F(WindowedTest, ConfirmingTheLeaveDialogEndsTheRun) {
  // Escape on the menu asks before leaving; the dialog's confirm button quits.
  Run(30.0, "4.0 back\n5.0 tap 370 345\n",
      [](const nlohmann::json& d) { return d["realTime"].get<double>() < 10.0; });
  if (HasFatalFailure()) return;
  EXPECT_LT(dump_["realTime"].get<double>(), 10.0);
  EXPECT_GT(dump_["realTime"].get<double>(), 5.0);
}

TEST_F(WindowedTest, OnTheRealClockFramesArePacedAndDrawn) {
  RunOnce(1.5, "", {});
  if (HasFatalFailure()) return;
  const double real = dump_["realTime"].get<double>();
  EXPECT_GE(real, 1.5);
  // The limiter holds the frame rate down to the target (60) rather than racing.
  EXPECT_LE(dump_["frames"].get<double>(), 62 * real);
  EXPECT_GT(dump_["frames"].get<double>(), 0);
  EXPECT_GT(shot_.DistinctColours(), 4u);
}

TEST_F(WindowedTest, WithoutADisplayTheGameSaysSoOnceAndRunsHeadless) {
  ChildProcess game({POSEWALL_BINARY, "--run-seconds", "0.5", "--data-dir",
                     (dir_ / "data").string(), "--dump", (dir_ / "dump.json").string()});
  game.Unset("DISPLAY").Unset("WAYLAND_DISPLAY");
  const ChildEnding ended = game.Run();
  ASSERT_TRUE(ended.Exited(0)) << "the game " << ended.Describe() << ":\n" << ended.ErrTail();
  const std::string out = ended.out + ended.err;
  size_t lines = 0;
  for (size_t at = out.find("running headless"); at != std::string::npos;
       at = out.find("running headless", at + 1)) {
    ++lines;
  }
  EXPECT_EQ(lines, 1u) << out;
  // Headless frames run on the virtual clock: exactly 30 in half a second.
  EXPECT_EQ(nlohmann::json::parse(ReadAll(dir_ / "dump.json"))["frames"], 30);
}

// A full disk: the picture that did not get there is an error, not a run that went well.
TEST_F(WindowedTest, AScreenshotThatCannotBeWrittenSaysWhyAndExitsOne) {
  ChildProcess game({POSEWALL_BINARY, "--virtual-clock", "--run-seconds", "0.5", "--data-dir",
                     (dir_ / "data").string(), "--screenshot", "/dev/full"});
  game.Set("DISPLAY", XvfbDisplay::Get().name()).Set("SDL_AUDIODRIVER", "dummy");
  const ChildEnding ended = game.Run();
  EXPECT_TRUE(ended.Exited(1)) << "the game " << ended.Describe() << ":\n" << ended.ErrTail();
  EXPECT_NE(ended.err.find("cannot write"), std::string::npos) << ended.err;
  EXPECT_NE(ended.err.find("/dev/full"), std::string::npos) << ended.err;
}

}  // namespace
