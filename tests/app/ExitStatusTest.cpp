#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "ExitStatus.h"

namespace {

using engine::testing::DescribeStatus;

struct Ending {
  const char* command;
  const char* said;
};

// Real endings through the shell std::system uses: a code, a signal the shell passes on as
// its own death, and one it reports as 128+N because it outlived the child.
const Ending kEndings[] = {
    {"exit 0", "exited with code 0"},
    {"exit 3", "exited with code 3"},
    {"kill -TERM $$", "was killed by signal 15 (Terminated)"},
    {"kill -PIPE $$", "was killed by signal 13 (Broken pipe)"},
    {"sh -c 'kill -SEGV $$'; exit $?", "exited with code 139 (the shell's word for signal 11"},
};

TEST(ExitStatusTest, SaysWhetherAProcessExitedOrWasKilledAndByWhat) {
  for (const Ending& e : kEndings) {
    const std::string said = DescribeStatus(std::system(e.command));
    EXPECT_EQ(said.rfind(e.said, 0), 0u) << e.command << ": " << said;
  }
}

}  // namespace
