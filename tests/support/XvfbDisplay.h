#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "ExitStatus.h"

namespace engine::testing {

// A private X server for tests that open windows: Xvfb on a display number it picks itself,
// started on first use and ended with the test program. Without Xvfb an existing DISPLAY is
// used; `available()` is false when there is neither.
class XvfbDisplay {
 public:
  static XvfbDisplay& Get() {
    static XvfbDisplay display;
    return display;
  }
  bool available() const { return available_; }
  const std::string& name() const { return name_; }
  const std::string& why() const { return why_; }
  // Whether the server still runs, and if not how it ended: a game that loses its display
  // mid-run dies in ways that say nothing of it themselves.
  std::string state() {
    if (log_.empty()) return available_ ? "an existing display" : "no display";
    int status = 0;
    if (pid_ > 0 && waitpid(pid_, &status, WNOHANG) == pid_) {
      ended_ = "Xvfb " + DescribeStatus(status);
      pid_ = -1;
    }
    logNamed_ = true;
    return (ended_.empty() ? std::string("Xvfb still running") : ended_) +
           "; its log: " + log_.string();
  }

  ~XvfbDisplay() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
    // Kept once a failure has pointed a person at it.
    if (!log_.empty() && !logNamed_) {
      std::error_code ec;
      std::filesystem::remove(log_, ec);
    }
  }

 private:
  XvfbDisplay() {
    const std::string xvfb = Find("Xvfb");
    if (xvfb.empty()) {
      if (const char* existing = std::getenv("DISPLAY"); existing && *existing) {
        name_ = existing;
        available_ = true;
      } else {
        why_ = "neither Xvfb nor a DISPLAY is available";
      }
      return;
    }
    log_ = std::filesystem::path(std::getenv("TEST_TMPDIR") ? std::getenv("TEST_TMPDIR") : "/tmp") /
           ("xvfb_" + std::to_string(getpid()) + ".log");
    int fds[2];
    if (pipe(fds) != 0) {
      why_ = "cannot make a pipe for Xvfb";
      return;
    }
    pid_ = fork();
    if (pid_ == 0) {
      close(fds[0]);
      int out = open(log_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (out < 0) out = open("/dev/null", O_WRONLY);
      if (out >= 0) {
        dup2(out, 1);
        dup2(out, 2);
      }
      const std::string fd = std::to_string(fds[1]);
      execl(xvfb.c_str(), "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1600x1200x24",
            "-nolisten", "tcp", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    std::string number;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (pid_ < 0 || number.empty()) {
      why_ = "Xvfb did not start";
      return;
    }
    name_ = ":" + number;
    setenv("DISPLAY", name_.c_str(), 1);
    available_ = true;
  }

  static std::string Find(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= dirs.size()) {
      size_t end = dirs.find(':', start);
      if (end == std::string::npos) end = dirs.size();
      std::filesystem::path candidate =
          std::filesystem::path(dirs.substr(start, end - start)) / program;
      if (access(candidate.c_str(), X_OK) == 0) return candidate.string();
      start = end + 1;
    }
    return {};
  }

  pid_t pid_ = -1;
  std::filesystem::path log_;
  std::string ended_;
  bool logNamed_ = false;
  bool available_ = false;
  std::string name_;
  std::string why_;
};

}  // namespace engine::testing
