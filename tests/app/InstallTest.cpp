/*
 * Installs this build into an empty prefix and runs the installed game from there. The test checks
 * that the expected files arrived, changes the title in the installed main menu, and looks for
 * that text in the dump the game writes. The change must come before the game starts. Without
 * cmake or install rules the test is skipped.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "ChildProcess.h"

namespace {

namespace fs = std::filesystem;
using engine::testing::ChildEnding;
using engine::testing::ChildProcess;

// A file that cannot be opened gives an empty string, which the JSON parser then rejects by
// throwing.
std::string ReadAll(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// `cmake --install` of this build into a fresh prefix: the game, its content, a desktop entry
// and its icon; the installed game finds the installed content by itself.
TEST(Install, TheInstalledGameRunsOnItsOwnContent) {
  const fs::path build = fs::path(POSEWALL_BINARY).parent_path();
  if (!fs::exists(build / "cmake_install.cmake") ||
      !ChildProcess({"cmake", "--version"}).Run().Exited(0)) {
    GTEST_SKIP() << "no cmake or no install rules in " << build;
  }
  const fs::path prefix = fs::path(::testing::TempDir()) / "install_prefix";
  // Files left by an earlier run could hide something the install did not copy.
  fs::remove_all(prefix);
  const ChildEnding installed =
      ChildProcess({"cmake", "--install", build.string(), "--prefix", prefix.string()}).Run();
  ASSERT_TRUE(installed.Exited(0)) << "cmake --install " << installed.Describe() << ":\n"
                                   << installed.out << installed.err;
  const fs::path binary = prefix / "bin" / "posewall";
  const fs::path content = prefix / "share" / "posewall" / "assets";
  ASSERT_TRUE(fs::exists(binary));
  ASSERT_TRUE(fs::exists(content / "Scenes" / "Game.json"));
  EXPECT_TRUE(
      fs::exists(prefix / "share" / "icons" / "hicolor" / "64x64" / "apps" / "posewall.png"));
  const std::string entry = ReadAll(prefix / "share" / "applications" / "posewall.desktop");
  EXPECT_NE(entry.find("[Desktop Entry]"), std::string::npos);
  EXPECT_NE(entry.find("Exec=" + binary.string()), std::string::npos) << entry;
  EXPECT_NE(entry.find("Icon="), std::string::npos);

  // Marked, so the run shows whose content it read.
  const fs::path menu = content / "Prefabs" / "UI" / "MainMenu.json";
  nlohmann::json screen = nlohmann::json::parse(ReadAll(menu));
  for (auto& child : screen["children"]) {
    if (child["name"] == "Title") child["components"][0]["text"] = "INSTALLED";
  }
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // game reads it.
  std::ofstream(menu) << screen.dump();
  const fs::path dump = prefix / "dump.json";
  ChildProcess game({binary.string(), "--headless", "--run-seconds", "3.5", "--data-dir",
                     (prefix / "data").string(), "--dump", dump.string()});
  // Started from the root directory and without --assets, so no relative path can lead it to the
  // build's own content.
  const ChildEnding ended = game.InDirectory("/").Run();
  ASSERT_TRUE(ended.Exited(0)) << "the installed game " << ended.Describe() << ":\n"
                               << ended.ErrTail();
  const nlohmann::json widgets = nlohmann::json::parse(ReadAll(dump))["widgets"];
  // Stays false if the title is missing or shows another text, as it would with content from
  // elsewhere.
  bool found = false;
  for (const auto& w : widgets) {
    if (w["path"] == "MainMenu/Title") found = w["text"] == "INSTALLED";
  }
  EXPECT_TRUE(found) << widgets.dump();
  fs::remove_all(prefix);
}

}  // namespace
