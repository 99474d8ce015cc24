#pragma once

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "ChildProcess.h"

namespace engine::testing {

// A private X server for tests that open windows: Xvfb, started on first use and ended with
// the test program, and only handed out once it takes connections. A server that does not
// come up is tried again on another display number. Without Xvfb an existing DISPLAY is used;
// `available()` is false when there is neither.
class XvfbDisplay {
 public:
  static XvfbDisplay& Get() {
    static XvfbDisplay display;
    return display;
  }
  bool available() const { return available_; }
  const std::string& name() const { return name_; }
  const std::string& why() const { return why_; }
  // Whether the server takes a connection now (an existing display is taken on trust).
  bool Ready(double seconds = 5) const { return !server_ || Accepts(number_, seconds); }

  // Whether the server still runs and takes connections, and the end of its log: a game that
  // loses its display mid-run dies in ways that say nothing of it themselves.
  std::string state() {
    if (!server_) return available_ ? "an existing display" : "no display";
    logNamed_ = true;
    std::string text;
    if (server_->Running()) {
      text = "Xvfb still running, " +
             std::string(Accepts(number_, 0) ? "taking connections" : "refusing connections");
    } else {
      text = "Xvfb " + server_->Wait().Describe();
    }
    return text + "; its log " + log_.string() + " ends:\n" + LogTail();
  }

  ~XvfbDisplay() {
    if (server_) server_->Stop();
    // Kept once a failure has pointed a person at it.
    if (!log_.empty() && !logNamed_) {
      std::error_code ec;
      std::filesystem::remove(log_, ec);
    }
  }

 private:
  static constexpr int kAttempts = 4;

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
    const char* tmp = std::getenv("TEST_TMPDIR");
    log_ =
        std::filesystem::path(tmp ? tmp : "/tmp") / ("xvfb_" + std::to_string(getpid()) + ".log");
    std::string failures;
    for (int attempt = 0; attempt < kAttempts && !available_; ++attempt) {
      // First wherever Xvfb finds room, then on numbers of this program's own.
      const int asked = attempt == 0 ? -1 : 100 + (getpid() * 7 + attempt) % 800;
      std::string failure;
      if (StartServer(xvfb, asked, failure)) break;
      failures += "\n  attempt " + std::to_string(attempt + 1) + ": " + failure;
    }
    if (!available_) {
      why_ = "Xvfb did not start:" + failures;
      return;
    }
    setenv("DISPLAY", name_.c_str(), 1);
  }

  bool StartServer(const std::string& xvfb, int asked, std::string& failure) {
    int fds[2];
    if (pipe(fds) != 0) {
      failure = "cannot make a pipe for Xvfb";
      return false;
    }
    fcntl(fds[0], F_SETFD, FD_CLOEXEC);
    std::vector<std::string> argv = {xvfb,        "-displayfd", std::to_string(fds[1]),
                                     "-screen",   "0",          "1600x1200x24",
                                     "-nolisten", "tcp",        "-noreset"};
    if (asked >= 0) argv.push_back(":" + std::to_string(asked));
    server_ = std::make_unique<ChildProcess>(argv);
    server_->OutputTo(log_).TimeLimit(1e9);
    const bool started = server_->Start();
    close(fds[1]);
    const std::string number = started ? ReadNumber(fds[0], 30.0) : "";
    close(fds[0]);
    if (number.empty() || !Accepts(std::stoi(number), 30.0)) {
      failure = !started         ? server_->Wait().Describe()
                : number.empty() ? "no display number within 30 s"
                                 : "display :" + number + " took no connection within 30 s";
      if (server_->Running()) failure += " (it was still running)";
      failure += "; its log ends:\n" + LogTail();
      server_->Stop();
      server_.reset();
      return false;
    }
    number_ = std::stoi(number);
    name_ = ":" + number;
    available_ = true;
    return true;
  }

  // The number Xvfb writes once it listens, or empty if it wrote none in time.
  static std::string ReadNumber(int fd, double seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    std::string number;
    while (std::chrono::steady_clock::now() < until) {
      pollfd p = {fd, POLLIN, 0};
      if (poll(&p, 1, 50) <= 0) continue;
      char c;
      if (read(fd, &c, 1) != 1) break;
      if (c == '\n') return number;
      if (c < '0' || c > '9') break;
      number += c;
    }
    return {};
  }

  // Whether the display's socket exists and a connection to it succeeds, within `seconds`.
  static bool Accepts(int number, double seconds) {
    const std::string path = "/tmp/.X11-unix/X" + std::to_string(number);
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    do {
      sockaddr_un address{};
      address.sun_family = AF_UNIX;
      std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
      const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
      const bool connected =
          fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
      if (fd >= 0) close(fd);
      if (connected) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    } while (std::chrono::steady_clock::now() < until);
    return false;
  }

  std::string LogTail() const {
    std::ifstream in(log_);
    std::string line;
    std::vector<std::string> lines;
    while (std::getline(in, line)) lines.push_back(line);
    std::string tail;
    for (size_t i = lines.size() > 15 ? lines.size() - 15 : 0; i < lines.size(); ++i) {
      tail += "    " + lines[i] + "\n";
    }
    return tail.empty() ? "    (empty)\n" : tail;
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

  std::unique_ptr<ChildProcess> server_;
  int number_ = -1;
  std::filesystem::path log_;
  bool logNamed_ = false;
  bool available_ = false;
  std::string name_;
  std::string why_;
};

}  // namespace engine::testing
