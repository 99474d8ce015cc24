#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "platform/objects/Log.h"
#include "platform/persistence/FileOps.h"

namespace engine {

// Integers, floats and strings by key. Held in memory and written whole to <dataDir>/prefs.json
// so that a power cut leaves either the old file or the new one, never a torn one.
class PrefsStore {
 public:
  // A prefs.json larger than this is treated as corrupt and never read into memory.
  static constexpr std::size_t kMaxFileBytes = std::size_t{16} << 20;
  // Dropped keys named in one warning; the rest are counted.
  static constexpr std::size_t kMaxListed = 8;

  // `ops` are the file calls a save makes; tests hand in their own.
  explicit PrefsStore(Log& log, FileOps& ops = FileOps::System());

  // Memory-only until opened. Opening replaces the store with <dataDir>/prefs.json (creating
  // dataDir if missing); a missing file is an empty store. A file that cannot be read is moved
  // aside to a name of its own, prefs.json.corrupt.<n>; the newest few such copies are kept.
  // A value that is not an int, float or string drops only its key: the rest is read, and the
  // file is copied aside with a warning naming the dropped keys.
  // Returns false, with a warning naming the file and the problem, when the file could not be read;
  // the store then starts empty.
  bool Open(const std::filesystem::path& dataDir);
  // Opens from `dataDir` only once `folderReady` says the folder can be read (in the browser,
  // once the page has filled it from the browser's storage); until then the store is memory-only
  // and waiting, and each EnsureOpen asks again.
  void OpenWhenReady(std::filesystem::path dataDir, std::function<bool()> folderReady);
  // False while waiting for the folder; opens the store once it is ready. A store that was
  // opened at once, or kept in memory only, is never waiting.
  bool EnsureOpen();
  bool waiting() const { return static_cast<bool>(folder_ready_); }

  bool HasKey(const std::string& key) const;
  void DeleteKey(const std::string& key);
  void DeleteAll();

  // A key holding another type reads as the default, except that an int reads as a float too.
  int GetInt(const std::string& key, int defaultValue = 0) const;
  float GetFloat(const std::string& key, float defaultValue = 0.f) const;
  std::string GetString(const std::string& key, const std::string& defaultValue = "") const;
  bool IsString(const std::string& key) const;
  // Any value as text: a string as it is, a number as the file writes it; empty when missing.
  std::string ToText(const std::string& key) const;

  // Keys and strings must be valid UTF-8 and floats finite, or JSON could not hold them; anything
  // else is refused with a warning and the key keeps its old value.
  void SetInt(const std::string& key, int value);
  void SetFloat(const std::string& key, float value);
  void SetString(const std::string& key, const std::string& value);

  // Stores `text` under a key of its own, "<base>.<n>", so that no copy kept aside before is
  // written over; only the newest few such copies are kept. Returns the key used (that of the
  // copy already holding `text`, if one does).
  std::string KeepAside(const std::string& base, const std::string& text);

  // Writes the whole store. Returns false on failure, warning once per run of failures; the
  // values stay in memory and every later Save tries again. Memory-only: true, nothing written.
  bool Save();

  const std::filesystem::path& file() const { return file_; }  // empty when memory-only
  int saveCount() const { return save_count_; }                // successful writes

 private:
  using Value = std::variant<int, float, std::string>;
  using Values = std::map<std::string, Value>;

  bool Load(Values& out);
  // Keeps the file where it is, and says so, when it exists but cannot be read.
  void KeepUnreadable(int err);
  // A regular file within the size limit; otherwise `fd` is closed and the problem dealt with.
  bool CheckFile(int fd, std::uintmax_t& size);
  // Reads `fd` (`size` bytes as far as fstat knew) and closes it.
  bool ReadFile(int fd, std::uintmax_t size, std::string& text);
  bool Parse(const std::string& text, Values& out);
  void MoveAside(const std::string& problem);
  void CopyAside(const std::string& text, const std::vector<std::string>& dropped,
                 std::size_t kept);
  bool Refuse(const std::string& key, const std::string& why);
  bool CanStore(const std::string& key);
  bool SaveFailed(const std::string& reason);
  std::string Serialize() const;

  Log& log_;
  FileOps& ops_;
  Values values_;
  std::filesystem::path file_;
  // Set when a file is on disk that could not be read or moved aside: Save must not replace it.
  std::string keep_file_reason_;
  bool save_failing_ = false;
  int save_count_ = 0;
  std::filesystem::path waiting_dir_;
  std::function<bool()> folder_ready_;
};

}  // namespace engine
