#include "ChildRun.h"

#include <poll.h>
#include <spawn.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <string>

namespace {

double MsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

// The child's own peak resident memory so far, in kB (0 once it is gone). The kernel's
// ru_maxrss of a spawned child also counts the pages of the process it was spawned from, so a
// child of a large benchmark process would seem as large as its parent.
long PeakKb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  }
  return 0;
}

// Lets a traced child go on past its stops; at the stop as it exits, before its memory is let
// go, takes its final high-water mark and lets it go untraced. Leaves a child that has ended
// to the caller's wait.
void FollowStops(pid_t pid, long& peakKb) {
  for (;;) {
    siginfo_t info{};
    if (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WSTOPPED | WNOHANG | WNOWAIT) != 0 ||
        info.si_pid != pid || (info.si_code != CLD_TRAPPED && info.si_code != CLD_STOPPED)) {
      return;
    }
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) != pid) return;
    if (status >> 8 == (SIGTRAP | (PTRACE_EVENT_EXIT << 8))) {
      peakKb = std::max(peakKb, PeakKb(pid));
      ptrace(PTRACE_DETACH, pid, nullptr, nullptr);
      return;
    }
    const bool signal = WIFSTOPPED(status) && status >> 16 != PTRACE_EVENT_STOP;
    const intptr_t pass = signal ? WSTOPSIG(status) : 0;
    ptrace(PTRACE_CONT, pid, nullptr, reinterpret_cast<void*>(pass));
  }
}

}  // namespace

ChildRun ChildRun::Of(const std::vector<std::string>& argv, const std::string& mark) {
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  ChildRun run;
  int err[2];
  if (pipe(err) != 0) return run;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
  posix_spawn_file_actions_addclose(&actions, err[0]);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(err[1]);
  if (spawned != 0) {
    close(err[0]);
    return run;
  }
  // Traced only to be stopped as it exits, so that its last moments count too; not when it is
  // timed to a mark, as tracing slows a launch.
  const bool traced = mark.empty() && ptrace(PTRACE_SEIZE, pid, nullptr,
                                             reinterpret_cast<void*>(PTRACE_O_TRACEEXIT)) == 0;
  std::string text;
  char buffer[4096];
  long peakKb = 0;
  for (;;) {
    pollfd fd{err[0], POLLIN, 0};
    const int ready = poll(&fd, 1, 5);
    peakKb = std::max(peakKb, PeakKb(pid));
    if (traced) FollowStops(pid, peakKb);
    if (ready == 0) continue;
    const ssize_t n = read(err[0], buffer, sizeof buffer);
    if (n <= 0) break;
    text.append(buffer, static_cast<size_t>(n));
    if (run.markMs < 0 && !mark.empty() && text.find(mark) != std::string::npos) {
      run.markMs = MsSince(start);
    }
  }
  close(err[0]);
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return run;
  run.ms = MsSince(start);
  run.peakMB = static_cast<double>(peakKb) / 1024.0;
  run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0 && (mark.empty() || run.markMs >= 0);
  return run;
}
