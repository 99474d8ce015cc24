#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/persistence/FileOps.h"

namespace engine {

// Replaces a file whole, so that a power cut leaves either the old file or the new one and never
// a torn one: write `<file>.tmp`, flush it, close it, rename it over the file, flush the folder.
class AtomicFile {
 public:
  explicit AtomicFile(FileOps& ops = FileOps::System()) : ops_(ops) {}

  // False, with `error` saying what failed and why, when the file could not be replaced; the old
  // file is then as it was and no temporary file is left behind. A failed folder flush is
  // reported too, though the new file is already in place by then.
  bool Write(const std::filesystem::path& file, std::string_view bytes, std::string& error);

  static std::filesystem::path TempFor(const std::filesystem::path& file);

 private:
  int CreateTemp(const std::filesystem::path& temp, std::string& error);
  bool WriteAll(int fd, std::string_view bytes, const std::filesystem::path& temp,
                std::string& error);
  bool FlushFolder(const std::filesystem::path& file, std::string& error);

  FileOps& ops_;
};

}  // namespace engine
