#pragma once

#include <sys/types.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace engine::testing {

// How a child process ended, with what it wrote while it ran.
struct ChildEnding {
  bool started = false;
  std::string startError;
  int status = -1;  // as waitpid gives it
  bool timedOut = false;
  double seconds = 0;
  std::string out;
  std::string err;
  // The time from start to the first standard error holding the watched text; -1 when none.
  double markSeconds = -1;
  double peakMB = 0;

  bool Exited(int code) const;
  // The exit code, or -1 for a child that did not exit by itself.
  int code() const;
  // "exited with code 1", "was killed by signal 13 (Broken pipe)", "could not be started: ...".
  std::string Describe() const;
  // The last `lines` lines of standard error, or a note that it was empty.
  std::string ErrTail(size_t lines = 40) const;
};

// Runs a program from its argument vector, with no shell in between: nothing is quoted or
// split, so any path or text arrives as it is. Its environment is this process's with the
// changes asked for; standard output and standard error are captured (or both sent to one
// file), and a child that outlives its time limit is killed.
class ChildProcess {
 public:
  explicit ChildProcess(std::vector<std::string> argv);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  ChildProcess& Set(const std::string& name, const std::string& value);
  ChildProcess& Unset(const std::string& name);
  ChildProcess& InDirectory(const std::filesystem::path& dir);
  // Both streams go to this file instead of being captured.
  ChildProcess& OutputTo(const std::filesystem::path& file);
  ChildProcess& TimeLimit(double seconds);
  ChildProcess& WatchFor(const std::string& text);

  // Starts and waits to the end: the usual way.
  ChildEnding Run();

  // For a child that runs alongside, such as a server: Start, then Running or Stop.
  bool Start();
  bool Running();
  // Waits to the end (or the time limit), reading what the child writes.
  ChildEnding Wait();
  // Asks the child to end (SIGTERM), and kills it if it has not within a few seconds.
  ChildEnding Stop();
  pid_t pid() const { return pid_; }

 private:
  std::vector<std::string> Environment() const;
  void Read(int& fd, std::string& into);
  void Reap(int status, double seconds);

  std::vector<std::string> argv_;
  std::map<std::string, std::optional<std::string>> env_;
  std::filesystem::path dir_;
  std::filesystem::path output_;
  double limit_ = 300;
  std::string mark_;
  pid_t pid_ = -1;
  int outFd_ = -1;
  int errFd_ = -1;
  double startedAt_ = 0;
  ChildEnding ending_;
};

}  // namespace engine::testing
