#include "platform/persistence/FileOps.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace engine {

int FileOps::Open(const char* path, int flags, mode_t mode) {
  return ::open(path, flags, mode);
}

ssize_t FileOps::Write(int fd, const void* data, std::size_t size) {
  return ::write(fd, data, size);
}

int FileOps::Flush(int fd) {
  return ::fsync(fd);
}

int FileOps::Close(int fd) {
  return ::close(fd);
}

int FileOps::Rename(const char* from, const char* to) {
  return std::rename(from, to);
}

int FileOps::Unlink(const char* path) {
  return ::unlink(path);
}

FileOps& FileOps::System() {
  static FileOps system;
  return system;
}

}  // namespace engine
