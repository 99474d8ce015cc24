#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Everything the game remembers between runs: one record, stored whole as one line of JSON
// under "_data" after every change.
class UserData {
 public:
  inline static const std::string kKey = "_data";
  // Where an unreadable record is kept ("_data.corrupt.<n>", a new key each time), so the next
  // save does not destroy the only copy.
  inline static const std::string kCorruptKey = "_data.corrupt";

  bool sound = true;
  bool vibrate = true;
  bool BGM = true;
  bool tutorial = true;
  std::optional<std::vector<int32_t>> saveStar;
  std::optional<std::vector<bool>> skinUnlock;
  int32_t skinUsed = 0;
  int32_t level = 1;
  int32_t money = 100;
  int32_t upgradeLeft = 1;
  int32_t upgradeMid = 1;
  int32_t upgradeRight = 1;
  int32_t upgradeHero = 1;

  // Reads the record under "_data". Whatever cannot be read whole (not a text, not JSON, a
  // member of the wrong type) is first kept aside under "_data.corrupt.<n>", with a warning.
  static UserData Load();
  // Writes the whole record under "_data" and flushes the store before returning.
  void Save() const;

  void SaveStar();
  void LoadStar();
  void SaveSkinUnlock();
  void LoadSkinUnlock();

  // The stored form: the thirteen members in order, one line, no spaces.
  std::string ToJson() const;
  // Reads a stored text; false (and `error` set) when it is not a JSON object. Members may
  // come in any order; unknown ones are ignored, missing or unusable ones keep the defaults
  // (each unusable one warned about, and named in `unusable` when given).
  static bool FromJson(const std::string& text, UserData& out, std::string& error,
                       std::vector<std::string>* unusable = nullptr);

  friend bool operator==(const UserData&, const UserData&) = default;
};
