/*
 * Spawns a program with posix_spawnp and follows it until its ending is collected. Start turns
 * what the setters stored into file actions, signal attributes, arguments and environment; Wait
 * then alternates between reading the pipes and asking for the ending. Reap records the result,
 * empties the pipes and sets pid_ to -1, so a positive pid_ means a child still to be collected,
 * and Wait, Running, Stop and the destructor all go by it. Results gather in ending_, which Start
 * resets. Setters that shape the spawn have to be called before Start.
 */
#include "ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <utility>

#include "ExitStatus.h"

extern char** environ;

namespace engine::testing {
namespace {

// Enough of any test's output; a runaway child keeps only its latest.
constexpr size_t kMaxCapture = 16u << 20;

// The steady clock keeps time limits and durations unaffected by changes to the system time.
double Now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Resets the descriptor to -1, so closing twice does nothing and cannot hit a number the system
// has since reused.
void CloseFd(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

}  // namespace

// A child killed at its time limit never counts as exited, whatever code is asked for.
bool ChildEnding::Exited(int wanted) const {
  return started && !timedOut && WIFEXITED(status) && WEXITSTATUS(status) == wanted;
}

int ChildEnding::code() const {
  return started && !timedOut && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string ChildEnding::Describe() const {
  if (!started) return "could not be started: " + startError;
  // A started child with status -1 is one whose ending could not be collected; Wait left the
  // reason in startError.
  if (status == -1) return "ended, " + startError;
  std::string text = DescribeStatus(status);
  if (timedOut) text += " after outliving its time limit";
  return text;
}

// Walks back from the end counting newlines, skipping a final one so that it does not count as an
// empty line. For "a\nb\n" and one line it stops after the first newline and gives "...\nb\n"; for
// two lines it reaches the start and gives the whole text without the dots.
std::string ChildEnding::ErrTail(size_t lines) const {
  if (err.empty()) return "(nothing on standard error)";
  size_t at = err.size();
  if (err.back() == '\n') --at;
  for (size_t seen = 0; at > 0 && seen < lines; --at) {
    if (err[at - 1] == '\n' && ++seen == lines) break;
  }
  return (at > 0 ? "...\n" : "") + err.substr(at);
}

ChildProcess::ChildProcess(std::vector<std::string> argv) : argv_(std::move(argv)) {}

ChildProcess::~ChildProcess() {
  if (pid_ > 0) Stop();
  CloseFd(outFd_);
  CloseFd(errFd_);
}

ChildProcess& ChildProcess::Set(const std::string& name, const std::string& value) {
  env_[name] = value;
  return *this;
}

ChildProcess& ChildProcess::Unset(const std::string& name) {
  // An empty optional marks the name for removal, which differs from setting it to an empty value.
  env_[name] = std::nullopt;
  return *this;
}

ChildProcess& ChildProcess::InDirectory(const std::filesystem::path& dir) {
  dir_ = dir;
  return *this;
}

ChildProcess& ChildProcess::OutputTo(const std::filesystem::path& file) {
  output_ = file;
  return *this;
}

ChildProcess& ChildProcess::TimeLimit(double seconds) {
  limit_ = seconds;
  return *this;
}

ChildProcess& ChildProcess::WatchFor(const std::string& text) {
  mark_ = text;
  return *this;
}

ChildEnding ChildProcess::Run() {
  if (!Start()) return ending_;
  return Wait();
}

// Inherited entries whose name was changed or unset are left out first, then the set values are
// added, so no changed name appears twice.
std::vector<std::string> ChildProcess::Environment() const {
  std::vector<std::string> out;
  for (char** e = environ; e && *e; ++e) {
    const std::string entry = *e;
    if (env_.count(entry.substr(0, entry.find('='))) == 0) out.push_back(entry);
  }
  for (const auto& [name, value] : env_) {
    if (value) out.push_back(name + "=" + *value);
  }
  return out;
}

bool ChildProcess::Start() {
  ending_ = ChildEnding();
  if (argv_.empty()) {
    ending_.startError = "no program named";
    return false;
  }
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  // Standard input is empty, so a child that reads it gets end of file at once and does not wait
  // for a terminal.
  posix_spawn_file_actions_addopen(&files, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  int out[2] = {-1, -1};
  int err[2] = {-1, -1};
  if (!output_.empty()) {
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, output_.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Actions run in the order they were added: standard output must already be the file when it
    // is duplicated. Sharing one open file also shares the write position, so the streams do not
    // overwrite each other.
    posix_spawn_file_actions_adddup2(&files, STDOUT_FILENO, STDERR_FILENO);
  } else if (pipe2(out, O_CLOEXEC) == 0 && pipe2(err, O_CLOEXEC) == 0) {
    posix_spawn_file_actions_adddup2(&files, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&files, err[1], STDERR_FILENO);
  } else {
    ending_.startError = std::string("cannot make a pipe: ") + std::strerror(errno);
    for (int& fd : out) CloseFd(fd);
    posix_spawn_file_actions_destroy(&files);
    return false;
  }
  // Comes after the output file is opened, so a relative output path is resolved against this
  // process's directory and not the child's.
  if (!dir_.empty()) posix_spawn_file_actions_addchdir_np(&files, dir_.c_str());
  // The child starts as from a shell, whatever this process ignores or blocks.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t signals;
  sigemptyset(&signals);
  // The mask is copied while the set is still empty, which unblocks everything; the same set is
  // then filled for the signals to reset to their defaults.
  posix_spawnattr_setsigmask(&attributes, &signals);
  sigaddset(&signals, SIGPIPE);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGQUIT);
  sigaddset(&signals, SIGTERM);
  sigaddset(&signals, SIGCHLD);
  posix_spawnattr_setsigdefault(&attributes, &signals);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  std::vector<char*> args;
  // These pointers borrow from argv_, and those below from environment, so neither may change
  // before the spawn call.
  for (std::string& a : argv_) args.push_back(a.data());
  args.push_back(nullptr);
  std::vector<std::string> environment = Environment();
  std::vector<char*> envp;
  for (std::string& e : environment) envp.push_back(e.data());
  envp.push_back(nullptr);

  startedAt_ = Now();
  const int spawned = posix_spawnp(&pid_, args[0], &files, &attributes, args.data(), envp.data());
  posix_spawn_file_actions_destroy(&files);
  posix_spawnattr_destroy(&attributes);
  // The parent must drop its write ends, or the pipes would never report end of file.
  CloseFd(out[1]);
  CloseFd(err[1]);
  outFd_ = out[0];
  errFd_ = err[0];
  if (spawned != 0) {
    pid_ = -1;
    CloseFd(outFd_);
    CloseFd(errFd_);
    // posix_spawnp returns the error number itself, so errno is not consulted.
    ending_.startError = argv_[0] + ": " + std::strerror(spawned);
    return false;
  }
  ending_.started = true;
  return true;
}

// Does one read. End of file or a real error closes the descriptor; an interrupted or empty read
// leaves it open and adds nothing, which Reap takes as its sign to stop.
void ChildProcess::Read(int& fd, std::string& into) {
  if (fd < 0) return;
  char buffer[65536];
  const ssize_t n = read(fd, buffer, sizeof buffer);
  if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) {
    CloseFd(fd);
    return;
  }
  if (n < 0) return;
  // The search starts one mark length before the new bytes, so a mark split between two reads is
  // found without scanning everything again. With a 5-byte mark and 100 bytes held, it starts at
  // 95.
  const size_t from = into.size() >= mark_.size() ? into.size() - mark_.size() : 0;
  into.append(buffer, static_cast<size_t>(n));
  if (&into == &ending_.err && !mark_.empty() && ending_.markSeconds < 0 &&
      into.find(mark_, from) != std::string::npos) {
    ending_.markSeconds = Now() - startedAt_;
  }
  // Trimming past 16 MiB keeps the latest 8 MiB, so the costly erase happens rarely. It follows
  // the search, so the mark is looked for before anything is dropped.
  if (into.size() > kMaxCapture) into.erase(0, into.size() - kMaxCapture / 2);
}

void ChildProcess::Reap(int status, double seconds) {
  ending_.status = status;
  ending_.seconds = seconds;
  // What is left in the pipes, without waiting on anything the child left running.
  const std::pair<int*, std::string*> streams[] = {{&outFd_, &ending_.out},
                                                   {&errFd_, &ending_.err}};
  for (auto [fd, text] : streams) {
    // A grandchild may still hold the write end open, and a blocking read would then wait for it.
    if (*fd >= 0) fcntl(*fd, F_SETFL, O_NONBLOCK);
    while (*fd >= 0) {
      const size_t before = text->size();
      Read(*fd, *text);
      if (text->size() == before) CloseFd(*fd);
    }
  }
  pid_ = -1;
}

ChildEnding ChildProcess::Wait() {
  while (pid_ > 0) {
    pollfd fds[2];
    nfds_t n = 0;
    if (outFd_ >= 0) fds[n++] = {outFd_, POLLIN, 0};
    if (errFd_ >= 0) fds[n++] = {errFd_, POLLIN, 0};
    // Output wakes this at once; an ending is looked for every few milliseconds.
    poll(fds, n, n > 0 ? 10 : 1);
    for (nfds_t i = 0; i < n; ++i) {
      if (fds[i].revents == 0) continue;
      if (fds[i].fd == outFd_) Read(outFd_, ending_.out);
      if (fds[i].fd == errFd_) Read(errFd_, ending_.err);
    }
    int status = 0;
    rusage usage{};
    // wait4 is used for the resource usage it returns along with the status; WNOHANG makes it
    // return 0 while the child runs.
    pid_t ended = wait4(pid_, &status, WNOHANG, &usage);
    const double now = Now();
    if (ended != pid_ && now - startedAt_ > limit_) {
      kill(pid_, SIGKILL);
      // This wait may block, because SIGKILL cannot be caught or ignored. It also collects the
      // child, so no zombie is left.
      ended = wait4(pid_, &status, 0, &usage);
      ending_.timedOut = true;
    }
    if (ended == pid_) {
      // Linux gives ru_maxrss in KiB, so 51200 becomes 50 MB.
      ending_.peakMB = static_cast<double>(usage.ru_maxrss) / 1024.0;
      Reap(status, now - startedAt_);
    } else if (ended < 0 && errno != EINTR) {
      // Collected by someone else (SIGCHLD ignored, say): how it ended is lost.
      ending_.startError = std::string("its ending was lost: ") + std::strerror(errno);
      Reap(-1, now - startedAt_);
    }
  }
  return ending_;
}

bool ChildProcess::Running() {
  if (pid_ <= 0) return false;
  int status = 0;
  if (waitpid(pid_, &status, WNOHANG) != pid_) return true;
  // Pipes are drained here only once the child has ended; while it runs, reading is left to Wait.
  // An ending found here leaves peakMB at 0.
  Reap(status, Now() - startedAt_);
  return false;
}

ChildEnding ChildProcess::Stop() {
  if (pid_ <= 0) return ending_;
  kill(pid_, SIGTERM);
  // The limit counts from the start, so a child 12 s old gets a limit of 17 s: five more seconds
  // before Wait kills it and marks it timed out. The new limit replaces the one set earlier.
  limit_ = Now() - startedAt_ + 5;
  return Wait();
}

}  // namespace engine::testing
