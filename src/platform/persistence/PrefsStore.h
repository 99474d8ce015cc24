#pragma once

#include <cstddef>
#include <filesystem>
#include <map>
#include <string>
#include <variant>

#include "platform/objects/Log.h"

namespace engine {

// Integers, floats and strings by key. Held in memory and written whole to <dataDir>/prefs.json
// so that a power cut leaves either the old file or the new one, never a torn one.
class PrefsStore {
 public:
  // A prefs.json larger than this is treated as corrupt and never read into memory.
  static constexpr std::size_t kMaxFileBytes = std::size_t{16} << 20;

  explicit PrefsStore(Log& log);

  // Memory-only until opened. Opening replaces the store with <dataDir>/prefs.json (creating
  // dataDir if missing); a missing file is an empty store. Returns false, with a warning naming
  // the file and the problem, when the file could not be read; the store then starts empty.
  bool Open(const std::filesystem::path& dataDir);

  bool HasKey(const std::string& key) const;
  void DeleteKey(const std::string& key);
  void DeleteAll();

  // A key holding another type reads as the default, except that an int reads as a float too.
  int GetInt(const std::string& key, int defaultValue = 0) const;
  float GetFloat(const std::string& key, float defaultValue = 0.f) const;
  std::string GetString(const std::string& key, const std::string& defaultValue = "") const;

  // Keys and strings must be valid UTF-8 and floats finite, or JSON could not hold them; anything
  // else is refused with a warning and the key keeps its old value.
  void SetInt(const std::string& key, int value);
  void SetFloat(const std::string& key, float value);
  void SetString(const std::string& key, const std::string& value);

  // Writes the whole store. Returns false on failure, warning once per run of failures; the
  // values stay in memory and every later Save tries again. Memory-only: true, nothing written.
  bool Save();

  const std::filesystem::path& file() const { return file_; }  // empty when memory-only
  int saveCount() const { return save_count_; }                // successful writes

 private:
  using Value = std::variant<int, float, std::string>;
  using Values = std::map<std::string, Value>;

  bool Load(Values& out);
  void MoveAside(const std::string& problem);
  bool Refuse(const std::string& key, const std::string& why);
  bool CanStore(const std::string& key);
  bool SaveFailed(const std::string& reason);
  std::string Serialize() const;

  Log& log_;
  Values values_;
  std::filesystem::path file_;
  // Set when a file is on disk that could not be read or moved aside: Save must not replace it.
  std::string keep_file_reason_;
  bool save_failing_ = false;
  int save_count_ = 0;
};

}  // namespace engine
