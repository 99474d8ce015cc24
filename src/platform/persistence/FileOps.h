#pragma once

#include <sys/types.h>

#include <cstddef>

namespace engine {

// The file system calls a durable write is made of, one to a method and with the POSIX meaning
// (-1 and errno on failure). The system's are used unless a test hands in its own to watch the
// order of the calls or to make one of them fail.
class FileOps {
 public:
  virtual ~FileOps() = default;

  virtual int Open(const char* path, int flags, mode_t mode);
  virtual ssize_t Write(int fd, const void* data, std::size_t size);
  virtual int Flush(int fd);  // fsync
  virtual int Close(int fd);
  virtual int Rename(const char* from, const char* to);
  virtual int Unlink(const char* path);

  static FileOps& System();
};

}  // namespace engine
