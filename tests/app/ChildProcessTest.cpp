/*
 * Tests the helper that launches child processes, using small shell scripts whose behaviour is
 * known in advance. The cases cover how an ending is reported, how arguments, environment and
 * folder reach the child, and how its output is collected and timed. The last one keeps a child
 * running in the background and stops it. Time checks leave wide margins, so they tell a wrong
 * wait from a slow machine.
 */
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ChildProcess.h"

namespace {

namespace fs = std::filesystem;
using engine::testing::ChildEnding;
using engine::testing::ChildProcess;

struct Ending {
  const char* script;
  int code;  // -1: did not exit by itself
  const char* said;
};

// Ended by the child itself, by a signal (one this test program ignores too: the child starts
// with the usual dispositions), and by the time limit.
const Ending kEndings[] = {
    {"exit 0", 0, "exited with code 0"},
    {"exit 3", 3, "exited with code 3"},
    {"kill -TERM $$", -1, "was killed by signal 15 (Terminated)"},
    {"kill -PIPE $$", -1, "was killed by signal 13 (Broken pipe)"},
    {"sleep 30", -1, "was killed by signal 9 (Killed) after outliving its time limit"},
};

TEST(ChildProcessTest, SaysHowTheChildEnded) {
  // An ignored signal stays ignored in a program started from here. Ignoring SIGPIPE first shows
  // that the helper resets it, or the child would survive its own kill -PIPE.
  struct sigaction ignore = {};
  ignore.sa_handler = SIG_IGN;
  struct sigaction before = {};
  sigaction(SIGPIPE, &ignore, &before);
  for (const Ending& e : kEndings) {
    ChildProcess child({"/bin/sh", "-c", e.script});
    // Only the script that sleeps for 30 seconds should reach this limit; the others end at once.
    const ChildEnding ended = child.TimeLimit(0.5).Run();
    EXPECT_EQ(ended.code(), e.code) << e.script;
    EXPECT_EQ(ended.Describe(), e.said) << e.script;
    EXPECT_LT(ended.seconds, 10) << e.script;
  }
  // Puts back the earlier handling, so the tests that follow are not affected.
  sigaction(SIGPIPE, &before, nullptr);
}

TEST(ChildProcessTest, AProgramThatCannotStartSaysWhy) {
  const ChildEnding ended = ChildProcess({"/nonexistent/posewall"}).Run();
  EXPECT_FALSE(ended.started);
  EXPECT_EQ(ended.code(), -1);
  EXPECT_EQ(ended.Describe(),
            "could not be started: /nonexistent/posewall: No such file or directory");
}

TEST(ChildProcessTest, ArgumentsArriveAsTheyAreWithNoShellBetween) {
  const std::vector<std::string> args = {"two words", "it's", "$HOME", "a;b", "'", ""};
  // The last "sh" becomes $0, so the test's arguments start at $1. printf repeats its format for
  // each of them, and the empty one shows as "<>".
  std::vector<std::string> argv = {"/bin/sh", "-c", "printf '<%s>' \"$@\"", "sh"};
  argv.insert(argv.end(), args.begin(), args.end());
  const ChildEnding ended = ChildProcess(argv).Run();
  ASSERT_TRUE(ended.Exited(0)) << ended.Describe();
  EXPECT_EQ(ended.out, "<two words><it's><$HOME><a;b><'><>");
}

TEST(ChildProcessTest, TheEnvironmentAndFolderAreTheOnesAskedFor) {
  // Set in this process so that there is something to remove. The script's ${NAME-unset} gives
  // "unset" only for a variable that does not exist, not for an empty one.
  setenv("POSEWALL_TEST_GONE", "here", 1);
  ChildProcess child(
      {"/bin/sh", "-c", "echo \"$POSEWALL_TEST_SET ${POSEWALL_TEST_GONE-unset}\"; pwd"});
  child.Set("POSEWALL_TEST_SET", "set").Unset("POSEWALL_TEST_GONE").InDirectory("/");
  const ChildEnding ended = child.Run();
  unsetenv("POSEWALL_TEST_GONE");
  EXPECT_EQ(ended.out, "set unset\n/\n");
}

TEST(ChildProcessTest, StandardErrorIsKeptApartAndItsTailIsTheLastLines) {
  const ChildEnding ended =
      ChildProcess({"/bin/sh", "-c", "echo out; for i in $(seq 100); do echo line$i >&2; done"})
          .Run();
  EXPECT_EQ(ended.out, "out\n");
  // Three of the 100 lines are kept, and the leading "..." marks that earlier ones were cut.
  EXPECT_EQ(ended.ErrTail(3), "...\nline98\nline99\nline100\n");
  EXPECT_EQ(ChildProcess({"/bin/true"}).Run().ErrTail(), "(nothing on standard error)");
}

TEST(ChildProcessTest, WatchedTextIsTimedFromTheStart) {
  // The first sleep gives the mark its lower bound, and the second keeps it clearly before the end
  // of the run.
  ChildProcess child({"/bin/sh", "-c", "sleep 0.2; echo ready >&2; sleep 0.2"});
  const ChildEnding ended = child.WatchFor("ready").Run();
  EXPECT_GE(ended.markSeconds, 0.2);
  EXPECT_LT(ended.markSeconds, ended.seconds);
  EXPECT_GT(ended.peakMB, 0);
}

TEST(ChildProcessTest, BothStreamsCanGoToOneFile) {
  const fs::path file = fs::path(::testing::TempDir()) / "child_process_output.txt";
  // Both lines have to survive in order; two separately opened streams could overwrite each other
  // at the start of the file.
  ChildProcess child({"/bin/sh", "-c", "echo one; echo two >&2"});
  ASSERT_TRUE(child.OutputTo(file).Run().Exited(0));
  std::stringstream text;
  text << std::ifstream(file).rdbuf();
  EXPECT_EQ(text.str(), "one\ntwo\n");
  fs::remove(file);
}

// A child that leaves something running behind it, holding its output open, has still ended.
TEST(ChildProcessTest, AChildIsDoneWhenItEndsNotWhenItsOutputCloses) {
  // The background sleep inherits standard output and holds it open for 3 seconds, so a helper
  // that waited for it to close would miss the 2 second bound.
  const ChildEnding ended = ChildProcess({"/bin/sh", "-c", "sleep 3 & echo done"}).Run();
  EXPECT_TRUE(ended.Exited(0));
  EXPECT_EQ(ended.out, "done\n");
  EXPECT_LT(ended.seconds, 2);
}

TEST(ChildProcessTest, AServerRunsAlongsideUntilStopped) {
  const fs::path ready = fs::path(::testing::TempDir()) / "child_process_ready";
  // A file left by an earlier run would make the server look ready too soon.
  fs::remove(ready);
  // The path arrives as $0. The trap is set before the file is created, so once the file exists a
  // TERM leads to exit code 7 and not to a plain kill.
  ChildProcess server({"/bin/sh", "-c",
                       "trap 'exit 7' TERM; touch \"$0\"; while :; do sleep 0.05; done",
                       ready.string()});
  ASSERT_TRUE(server.Start());
  // Waits up to 1000 times 10 ms, about 10 seconds, and leaves the loop as soon as the file
  // appears.
  for (int i = 0; i < 1000 && !fs::exists(ready); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(server.Running());
  const ChildEnding ended = server.Stop();
  EXPECT_FALSE(server.Running());
  // Code 7 can come only from the trap, so the child was asked to end and had time to do so.
  EXPECT_EQ(ended.code(), 7) << ended.Describe();
  fs::remove(ready);
}

}  // namespace
