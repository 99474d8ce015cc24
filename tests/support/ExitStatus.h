#pragma once

#include <sys/wait.h>

#include <cstring>
#include <string>

namespace engine::testing {

// What a status from std::system or waitpid says happened, in words: a process killed by a
// signal is told apart from one that exited with a code.
inline std::string DescribeStatus(int status) {
  if (status == -1) return "could not be started";
  if (WIFEXITED(status)) {
    const int code = WEXITSTATUS(status);
    // The shell reports a child it did not replace itself with, killed by a signal, as 128+N.
    if (code > 128 && code < 128 + 65) {
      return "exited with code " + std::to_string(code) + " (the shell's word for signal " +
             std::to_string(code - 128) + ", " + strsignal(code - 128) + ")";
    }
    return "exited with code " + std::to_string(code);
  }
  if (WIFSIGNALED(status)) {
    std::string text = "was killed by signal " + std::to_string(WTERMSIG(status)) + " (" +
                       strsignal(WTERMSIG(status)) + ")";
    if (WCOREDUMP(status)) text += ", core dumped";
    return text;
  }
  return "ended with status " + std::to_string(status);
}

}  // namespace engine::testing
