/*
 * Tests the game from outside, by launching its binary as a child process and judging the exit
 * code, the text it prints and the files it writes. RunGame does the launching, and the fixture
 * gives each test a folder of its own for saved data, scripts and results. Most checks read the
 * JSON dump that a headless run leaves behind. The later tests play a whole stage from an input
 * script, compare recorded events and send output through a named pipe.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ChildProcess.h"

namespace {

namespace fs = std::filesystem;
using engine::testing::ChildEnding;
using engine::testing::ChildProcess;

// Runs the game binary with the given arguments and returns its exit code (-1 for a game that
// did not exit by itself); `said` gets what it wrote, standard output then standard error.
int RunGame(std::vector<std::string> args, std::string& said) {
  // The list is taken by value, so putting the program's path in front leaves the caller's
  // arguments alone.
  args.insert(args.begin(), POSEWALL_BINARY);
  const ChildEnding ended = ChildProcess(args).Run();
  said = ended.out + ended.err;
  // A crash or a timeout has no exit code, so its description is added to the text that failing
  // checks print.
  if (ended.code() < 0) said += "\n(the game " + ended.Describe() + ")";
  return ended.code();
}

// A file that cannot be opened gives an empty string. The JSON parser throws on that, so a missing
// dump fails the test.
std::string ReadAll(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class AppTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test's name and the process id keep tests that run at the same time out of each other's
    // folders.
    dir_ = fs::path(::testing::TempDir()) /
           ("app_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
            "_" + std::to_string(::getpid()));
    // Clears what an earlier run with the same process id may have left after ending early.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  int Run(const std::vector<std::string>& args) { return RunGame(args, said_); }
  fs::path dir_;
  std::string said_;
};

TEST_F(AppTest, HeadlessRunWritesADumpOfTheRun) {
  fs::path dump = dir_ / "d.json";
  int code = Run({"--headless", "--run-seconds", "2", "--data-dir", (dir_ / "data").string(),
                  "--dump", dump.string()});
  // Has to be fatal: after a failed run there may be no dump to parse.
  ASSERT_EQ(code, 0) << said_;
  nlohmann::json d = nlohmann::json::parse(ReadAll(dump));
  // 120 frames in 2 seconds is 60 a second. The exact count can hold only if a headless run
  // advances by a fixed step and not by the wall clock.
  EXPECT_EQ(d["frames"], 120);
  EXPECT_NEAR(d["realTime"].get<double>(), 2.0, 1e-6);
  EXPECT_NEAR(d["gameTime"].get<double>(), 2.0, 1e-6);
  EXPECT_EQ(d["timeScale"], 1.0);
  EXPECT_TRUE(d.contains("record"));
  EXPECT_TRUE(d["log"].is_array());
}

// The stage played at saved level 16 in a fresh launch, as the dump tells it.
int StageAtLevel16(const fs::path& dir, const std::vector<std::string>& extra, int run) {
  // Each run gets new folders, so progress saved by one launch cannot change the level the next
  // one starts from.
  fs::path data = dir / ("data" + std::to_string(run));
  fs::create_directories(data);
  // The saved record is JSON kept as a string inside other JSON, hence the escaped quotes. The
  // temporary stream closes at the end of the statement, so the file is complete before the game
  // starts.
  std::ofstream(data / "prefs.json") << R"({"_data": "{\"level\":16}"})";
  fs::path dump = dir / ("d" + std::to_string(run) + ".json");
  std::vector<std::string> args = {"--headless",  "--run-seconds", "3",          "--data-dir",
                                   data.string(), "--dump",        dump.string()};
  args.insert(args.end(), extra.begin(), extra.end());
  std::string said;
  // ASSERT_EQ cannot be used here, because it returns without a value and this function returns an
  // int.
  EXPECT_EQ(RunGame(args, said), 0) << said;
  nlohmann::json d = nlohmann::json::parse(ReadAll(dump));
  EXPECT_EQ(d["record"]["level"], 16);
  // 0 means the dump names no stage; the caller checks that the seeded runs did not agree on that.
  return d["game"]["stage"].is_number() ? d["game"]["stage"].get<int>() : 0;
}

TEST_F(AppTest, EveryLaunchWithoutASeedDrawsItsOwnStagesAndASeedRepeatsThem) {
  std::set<int> unseeded;
  // Single draws may coincide by chance, so five launches are made and only two different stages
  // among them are required.
  for (int run = 0; run < 5; ++run) unseeded.insert(StageAtLevel16(dir_, {}, run));
  EXPECT_GT(unseeded.size(), 1u);
  std::set<int> seeded;
  // The run numbers go on from 5, so these launches do not reuse the folders of the unseeded ones.
  for (int run = 5; run < 8; ++run) seeded.insert(StageAtLevel16(dir_, {"--seed", "42"}, run));
  EXPECT_EQ(seeded.size(), 1u);
  // Without this, three runs that all lack a stage would pass as a repeated one.
  EXPECT_NE(*seeded.begin(), 0);
}

TEST_F(AppTest, BadCommandLinesPrintTheUsageAndExitTwo) {
  // In order: an unknown option, a malformed size, a negative seed, an option without its value
  // and a stray argument.
  const std::vector<std::vector<std::string>> bad = {
      {"--bogus"}, {"--size", "12"}, {"--seed", "-1"}, {"--run-seconds"}, {"extra"}};
  for (const auto& args : bad) {
    EXPECT_EQ(Run(args), 2) << args[0];
    EXPECT_NE(said_.find("usage:"), std::string::npos) << args[0];
  }
}

TEST_F(AppTest, HelpAndVersionExitZero) {
  EXPECT_EQ(Run({"--help"}), 0);
  EXPECT_NE(said_.find("--dump FILE"), std::string::npos);
  EXPECT_EQ(Run({"--version"}), 0);
  // Searching backwards from position 0 can match only at the very start, so this tests for a
  // prefix.
  EXPECT_EQ(said_.rfind("posewall ", 0), 0u);
}

TEST_F(AppTest, MissingContentOrBadInputScriptFailsWithAClearMessage) {
  EXPECT_EQ(Run({"--headless", "--run-seconds", "0.1", "--data-dir", dir_.string(), "--assets",
                 (dir_ / "nowhere").string()}),
            1);
  EXPECT_NE(said_.find("cannot load the game scene"), std::string::npos);
  EXPECT_NE(said_.find("nowhere' does not exist"), std::string::npos) << said_;
  // A path that exists but is an ordinary file has to give a different message from a missing one.
  std::ofstream(dir_ / "assets.txt") << "not a folder\n";
  EXPECT_EQ(Run({"--headless", "--run-seconds", "0.1", "--data-dir", dir_.string(), "--assets",
                 (dir_ / "assets.txt").string()}),
            1);
  EXPECT_NE(said_.find("assets.txt' is not a folder"), std::string::npos) << said_;
  std::ofstream(dir_ / "in.txt") << "0.5 tap 10 10\n1.0 wiggle 3 4\n";
  EXPECT_EQ(Run({"--headless", "--run-seconds", "0.1", "--data-dir", dir_.string(), "--input",
                 (dir_ / "in.txt").string()}),
            1);
  EXPECT_NE(said_.find("line 2"), std::string::npos) << said_;
}

TEST_F(AppTest, AnOutputThatCannotBeWrittenSaysWhyAndExitsOne) {
  fs::create_directories(dir_ / "folder");
  struct Case {
    std::string flag;
    fs::path target;
    const char* reason;
  };
  // Each case pairs an output option with a target that cannot be written and the reason the user
  // should be told.
  const Case cases[] = {
      {"--dump", dir_ / "folder", "Is a directory"},
      {"--dump", dir_ / "missing" / "d.json", "No such file or directory"},
      {"--record", dir_ / "folder", "Is a directory"},
      {"--record", dir_ / "missing" / "r.txt", "No such file or directory"},
      // A headless run draws nothing to take a picture of.
      {"--screenshot", dir_ / "shot.png", "needs a window"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flag + " " + c.target.string());
    int code = Run({"--headless", "--autoplay", "--run-seconds", "0.5", "--data-dir",
                    (dir_ / "data").string(), c.flag, c.target.string()});
    const std::string out = said_;
    EXPECT_EQ(code, 1) << out;
    EXPECT_NE(out.find("cannot write"), std::string::npos) << out;
    EXPECT_NE(out.find(c.reason), std::string::npos) << out;
    EXPECT_NE(out.find(c.target.string()), std::string::npos) << out;
    // "Success" is the system's text for error number 0, and would mean that the reason printed
    // was not the one that made the write fail.
    EXPECT_EQ(out.find("Success"), std::string::npos) << out;
    // A failed write must not leave a partial or temporary file in the folder that was named as
    // the target.
    EXPECT_TRUE(fs::is_empty(dir_ / "folder"));
  }
}

}  // namespace

namespace {

TEST_F(AppTest, AnInputScriptPlaysStageOneFromLaunchToTheWinScreen) {
  fs::path dump = dir_ / "d.json";
  // The folder of test data comes from a macro set by the build, so the test does not depend on
  // the working directory.
  std::string script = std::string(POSEWALL_TEST_DATA) + "/e2e/stage1_win.input";
  int code = Run({"--headless", "--run-seconds", "7.5", "--data-dir", (dir_ / "data").string(),
                  "--input", script, "--dump", dump.string()});
  ASSERT_EQ(code, 0) << said_;
  nlohmann::json d = nlohmann::json::parse(ReadAll(dump));
  EXPECT_EQ(d["uiState"], "WIN");
  EXPECT_TRUE(d["screens"]["Win"].get<bool>());
  EXPECT_TRUE(d["game"]["isVictory"].get<bool>());
  EXPECT_EQ(d["game"]["stage"], 1);
  // The data folder is new, so the saved level moves from 1 to 2 through this win alone.
  EXPECT_EQ(d["record"]["level"], 2);
  EXPECT_FALSE(d["game"]["characters"][0]["dead"].get<bool>());
  std::vector<std::string> sfx = d["audio"]["sfx"].get<std::vector<std::string>>();
  EXPECT_NE(std::find(sfx.begin(), sfx.end(), "Win"), sfx.end());
}

struct HeardCase {
  bool sound;
  const char* heard;    // where the dump lists the effects
  const char* unheard;  // the list that stays empty
};

TEST_F(AppTest, TheDumpListsOnlyTheEffectsThatWereHeardAndTheMutedOnesApart) {
  // Both rounds play the same script and differ only in the saved sound setting, so the effects
  // should move from one list to the other.
  const HeardCase cases[] = {{true, "sfx", "sfxSilenced"}, {false, "sfxSilenced", "sfx"}};
  for (const HeardCase& c : cases) {
    fs::path data = dir_ / (c.sound ? "on" : "off");
    fs::create_directories(data);
    std::ofstream(data / "prefs.json")
        << (c.sound ? R"({"_data": "{\"sound\":true}"})" : R"({"_data": "{\"sound\":false}"})");
    fs::path dump = dir_ / "d.json";
    std::string script = std::string(POSEWALL_TEST_DATA) + "/e2e/stage1_win.input";
    ASSERT_EQ(Run({"--headless", "--run-seconds", "7.5", "--data-dir", data.string(), "--input",
                   script, "--dump", dump.string()}),
              0)
        << said_;
    nlohmann::json audio = nlohmann::json::parse(ReadAll(dump))["audio"];
    EXPECT_EQ(audio["sfxMuted"], !c.sound);
    std::vector<std::string> heard = audio[c.heard].get<std::vector<std::string>>();
    EXPECT_NE(std::find(heard.begin(), heard.end(), "Accept"), heard.end()) << c.heard;
    EXPECT_NE(std::find(heard.begin(), heard.end(), "Win"), heard.end()) << c.heard;
    // Finding the effects in one list is not enough; the other has to be empty, or an effect could
    // be reported as both heard and muted.
    EXPECT_TRUE(audio[c.unheard].empty()) << c.unheard << ": " << audio[c.unheard].dump();
  }
}

}  // namespace

namespace {

// A run driven by a script and the autoplayer together injected both: the record keeps both, in
// time order, so that playing it back repeats the run.
TEST_F(AppTest, TheRecordOfAnAutoplayedRunKeepsTheScriptedEventsToo) {
  // At 60 frames a second these times fall on frames 15 and 90, and both are exact in binary, so
  // the record can be compared as text.
  std::ofstream(dir_ / "in.txt") << "0.25 move 10 20\n1.5 move 30 40\n";
  const fs::path record = dir_ / "r.txt";
  ASSERT_EQ(Run({"--headless", "--autoplay", "--run-seconds", "6", "--seed", "3", "--data-dir",
                 (dir_ / "data").string(), "--input", (dir_ / "in.txt").string(), "--record",
                 record.string()}),
            0)
      << said_;
  const std::string text = ReadAll(record);
  EXPECT_NE(text.find("0.25 move 10 20\n"), std::string::npos) << text;
  EXPECT_NE(text.find("1.5 move 30 40\n"), std::string::npos) << text;
  // The autoplayer's own touches are there as well (it presses play from the menu).
  EXPECT_NE(text.find(" down "), std::string::npos) << text;
  // Starts below any valid time so that the first line passes. Equal times are allowed, since
  // several events may share a frame.
  double last = -1;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    // Reads the number at the start of the line and ignores the rest; a line without one throws
    // and fails the test.
    const double t = std::stod(line);
    EXPECT_GE(t, last) << line;
    last = t;
  }
}

}  // namespace

namespace {

// Reads everything written to the pipe `fifo` while `run` runs, without ever waiting on a writer
// that does not come.
std::string ReadPipeWhile(const fs::path& fifo, const std::function<void()>& run) {
  // Opening a pipe for reading normally waits for a writer; O_NONBLOCK returns at once. The read
  // end has to be open before the game starts, so that the game finds a reader.
  const int fd = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  EXPECT_GE(fd, 0) << fifo;
  if (fd < 0) return {};
  std::atomic<bool> done{false};
  std::thread game([&] {
    run();
    done = true;
  });
  std::string got;
  char buffer[4096];
  for (;;) {
    // Sampled before the read on purpose. If the game had already finished and the read still
    // finds nothing, no output can be left; sampling afterwards could miss bytes written in
    // between.
    const bool finished = done;
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0) {
      got.append(buffer, static_cast<size_t>(n));
      continue;
    }
    // An empty read alone does not end the loop, because it also happens before the game opens the
    // pipe and while it has nothing to write.
    if (finished) break;
    // The wait is limited to 50 ms so that the flag is looked at again even if no data comes.
    pollfd p{fd, POLLIN, 0};
    ::poll(&p, 1, 50);
  }
  // The caller reads results that run stored from the other thread, so the thread has to be
  // finished before this returns.
  game.join();
  ::close(fd);
  return got;
}

// `--dump /dev/stdout` or a pipe to another program: the output goes into the pipe, which stays
// a pipe, rather than a file put in its place.
TEST_F(AppTest, TheDumpAndTheRecordGoIntoAPipeGivenForThem) {
  for (const std::string flag : {"--dump", "--record"}) {
    SCOPED_TRACE(flag);
    // Drops the two dashes, so "--dump" gives "dump.pipe".
    const fs::path fifo = dir_ / (flag.substr(2) + ".pipe");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Stays -1 if the pipe cannot be opened, since the game is then never launched, and the check
    // below fails.
    int code = -1;
    const std::string got = ReadPipeWhile(fifo, [&] {
      std::string said;
      code = RunGame({"--headless", "--autoplay", "--run-seconds", "5", "--data-dir",
                      (dir_ / "data").string(), flag, fifo.string()},
                     said);
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(fs::is_fifo(fifo)) << "the pipe was replaced by a file";
    if (flag == "--dump") {
      // Cut-off output makes the parser throw; this reports it together with the text received. 5
      // seconds at 60 frames a second give 300.
      EXPECT_NO_THROW(EXPECT_EQ(nlohmann::json::parse(got)["frames"], 300)) << got;
    } else {
      EXPECT_NE(got.find(" down "), std::string::npos) << got;
    }
    // Both rounds share the folder: the first leaves the data folder and one pipe, the second adds
    // another pipe, hence 2 and then 3.
    EXPECT_EQ(std::vector<fs::path>(fs::directory_iterator(dir_), {}).size(),
              flag == "--dump" ? 2u : 3u)
        << "no file is left beside the pipe";
  }
}

}  // namespace
