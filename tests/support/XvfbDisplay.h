#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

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

  ~XvfbDisplay() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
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
    int fds[2];
    if (pipe(fds) != 0) {
      why_ = "cannot make a pipe for Xvfb";
      return;
    }
    pid_ = fork();
    if (pid_ == 0) {
      close(fds[0]);
      int devnull = open("/dev/null", O_WRONLY);
      if (devnull >= 0) {
        dup2(devnull, 1);
        dup2(devnull, 2);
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
  bool available_ = false;
  std::string name_;
  std::string why_;
};

}  // namespace engine::testing
