#include "platform/persistence/AtomicFile.h"

#include <fcntl.h>

#include <cerrno>
#include <system_error>

#include "platform/objects/Quote.h"

namespace engine {

namespace {

std::string ErrnoText(int err) {
  return std::generic_category().message(err);
}

}  // namespace

std::filesystem::path AtomicFile::TempFor(const std::filesystem::path& file) {
  std::filesystem::path temp = file;
  temp += ".tmp";
  return temp;
}

int AtomicFile::CreateTemp(const std::filesystem::path& temp, std::string& error) {
  // A temporary file left by a crash may be a link to some other file, or read-only: it is
  // removed rather than written through, and the new one must not exist before it is created.
  if (ops_.Unlink(temp.c_str()) != 0 && errno != ENOENT) {
    int err = errno;
    error = err == EISDIR ? "a folder is in the way of " + Quote(temp)
                          : "cannot remove the old " + Quote(temp) + " (" + ErrnoText(err) + ")";
    return -1;
  }
  int fd = ops_.Open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) error = "cannot create " + Quote(temp) + " (" + ErrnoText(errno) + ")";
  return fd;
}

bool AtomicFile::WriteAll(int fd, std::string_view bytes, const std::filesystem::path& temp,
                          std::string& error) {
  std::size_t written = 0;
  while (written < bytes.size()) {
    ssize_t n = ops_.Write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = "cannot write " + Quote(temp) + " (" + ErrnoText(errno) + ")";
      return false;
    }
    written += static_cast<std::size_t>(n);
  }
  if (ops_.Flush(fd) != 0) {
    error = "cannot flush " + Quote(temp) + " to disk (" + ErrnoText(errno) + ")";
    return false;
  }
  return true;
}

bool AtomicFile::FlushFolder(const std::filesystem::path& file, std::string& error) {
  // Until the folder is flushed the rename itself could be lost in a power cut.
  std::filesystem::path folder = file.parent_path();
  if (folder.empty()) folder = ".";
  int dir = ops_.Open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
  if (dir < 0) {
    error = "cannot open the folder " + Quote(folder) + " to flush it (" + ErrnoText(errno) + ")";
    return false;
  }
  int synced = ops_.Flush(dir);
  int err = errno;
  ops_.Close(dir);
  // EINVAL: the file system has no way to flush a folder, so there is nothing more to do.
  if (synced != 0 && err != EINVAL) {
    error = "cannot flush the folder " + Quote(folder) + " to disk (" + ErrnoText(err) + ")";
    return false;
  }
  return true;
}

bool AtomicFile::Write(const std::filesystem::path& file, std::string_view bytes,
                       std::string& error) {
  const std::filesystem::path temp = TempFor(file);
  int fd = CreateTemp(temp, error);
  if (fd < 0) return false;
  bool ok = WriteAll(fd, bytes, temp, error);
  // Some file systems report a failed write only when the file is closed.
  if (ops_.Close(fd) != 0 && ok) {
    error = "cannot write " + Quote(temp) + " (" + ErrnoText(errno) + ")";
    ok = false;
  }
  if (ok && ops_.Rename(temp.c_str(), file.c_str()) != 0) {
    error = "cannot replace " + Quote(file) + " (" + ErrnoText(errno) + ")";
    ok = false;
  }
  if (!ok) {
    ops_.Unlink(temp.c_str());
    return false;
  }
  return FlushFolder(file, error);
}

}  // namespace engine
