/*
 * Turns the player's record into JSON text and back, and keeps it under one preferences key.
 * Reading is forgiving member by member: one that cannot be used falls back to its default and is
 * reported, while the rest is kept. Load copies any text it could not fully use to another key
 * before a later Save can overwrite it. The star and skin lists can also be kept as one integer
 * key per entry, apart from the JSON.
 */
#include "core/UserData.h"

#include <limits>
#include <nlohmann/json.hpp>

#include "core/Vexo.h"
#include "platform/assets/JsonText.h"
#include "platform/persistence/Prefs.h"

using engine::Prefs;
using nlohmann::json;

namespace {

// These lengths apply only where a list is absent; a list that is present, even an empty one,
// keeps its own length.
constexpr int kDefaultStars = 17;
constexpr int kDefaultSkins = 4;

// The members that could not be used, each already warned about.
using Unusable = std::vector<std::string>;

void Warn(const std::string& member, const char* what, Unusable& unusable) {
  Vexo::LogWarning("Saved record: \"" + member + "\" " + what + "; using its default");
  unusable.push_back(member);
}

void ReadBool(const json& j, const char* name, bool& field, Unusable& unusable) {
  auto it = j.find(name);
  // A missing member is no fault: the field keeps its default and nothing is reported.
  if (it == j.end()) return;
  if (it->is_boolean()) {
    field = it->get<bool>();
  } else {
    Warn(name, "is not true or false", unusable);
  }
}

bool ToInt32(const json& value, int32_t& out) {
  // Only numbers written as integers pass; 3.0 is a floating-point value to the JSON library and
  // is refused.
  if (value.is_number_integer()) {
    // A huge unsigned value is capped before the cast. Otherwise 18446744073709551615 would turn
    // into -1 and pass the range check below; capped, it is still too large and is refused.
    int64_t wide = value.is_number_unsigned()
                       ? static_cast<int64_t>(std::min<uint64_t>(value.get<uint64_t>(), INT64_MAX))
                       : value.get<int64_t>();
    if (wide < std::numeric_limits<int32_t>::min() || wide > std::numeric_limits<int32_t>::max()) {
      // Leaves out untouched, so the caller's field keeps its default.
      return false;
    }
    out = static_cast<int32_t>(wide);
    return true;
  }
  return false;
}

void ReadInt(const json& j, const char* name, int32_t& field, Unusable& unusable) {
  auto it = j.find(name);
  if (it == j.end()) return;
  if (!ToInt32(*it, field)) Warn(name, "is not a 32-bit integer", unusable);
}

template <class V, class Convert>
void ReadList(const json& j, const char* name, std::optional<std::vector<V>>& field,
              Convert convert, Unusable& unusable) {
  auto it = j.find(name);
  // Null counts as missing and gives no warning.
  if (it == j.end() || it->is_null()) return;
  if (!it->is_array()) {
    Warn(name, "is not a list", unusable);
    return;
  }
  // Filled apart from the field, so one bad entry drops the whole list: [3, "x", 2] leaves the
  // field as it was, not holding just the 3.
  std::vector<V> list;
  for (const json& item : *it) {
    V value{};
    if (!convert(item, value)) {
      Warn(name, "holds an unusable entry", unusable);
      return;
    }
    list.push_back(value);
  }
  field = std::move(list);
}

}  // namespace

std::string UserData::ToJson() const {
  // The ordered type writes the members in the order set here; the plain one would sort them by
  // name.
  nlohmann::ordered_json j;
  j["sound"] = sound;
  j["vibrate"] = vibrate;
  j["BGM"] = BGM;
  j["tutorial"] = tutorial;
  // An absent list is written as [], so after a save and a load it is empty and no longer absent.
  j["saveStar"] = saveStar.value_or(std::vector<int32_t>{});
  j["skinUnlock"] = skinUnlock.value_or(std::vector<bool>{});
  j["skinUsed"] = skinUsed;
  j["level"] = level;
  j["money"] = money;
  j["upgradeLeft"] = upgradeLeft;
  j["upgradeMid"] = upgradeMid;
  j["upgradeRight"] = upgradeRight;
  j["upgradeHero"] = upgradeHero;
  return j.dump();
}

bool UserData::FromJson(const std::string& text, UserData& out, std::string& error,
                        std::vector<std::string>* unusableOut) {
  json j;
  if (!engine::ParseJsonText(text, j, error)) return false;
  if (!j.is_object()) {
    error = "not a JSON object";
    return false;
  }
  // Starts from the defaults and replaces out only at the very end, so text that cannot be parsed
  // leaves the caller's record alone.
  UserData record;
  Unusable unusable;
  ReadBool(j, "sound", record.sound, unusable);
  ReadBool(j, "vibrate", record.vibrate, unusable);
  ReadBool(j, "BGM", record.BGM, unusable);
  ReadBool(j, "tutorial", record.tutorial, unusable);
  ReadList(j, "saveStar", record.saveStar, ToInt32, unusable);
  ReadList(
      j, "skinUnlock", record.skinUnlock,
      [](const json& item, bool& value) {
        if (!item.is_boolean()) return false;
        value = item.get<bool>();
        return true;
      },
      unusable);
  ReadInt(j, "skinUsed", record.skinUsed, unusable);
  ReadInt(j, "level", record.level, unusable);
  ReadInt(j, "money", record.money, unusable);
  ReadInt(j, "upgradeLeft", record.upgradeLeft, unusable);
  ReadInt(j, "upgradeMid", record.upgradeMid, unusable);
  ReadInt(j, "upgradeRight", record.upgradeRight, unusable);
  ReadInt(j, "upgradeHero", record.upgradeHero, unusable);
  // The caller may pass null when it does not need the names; the warnings have been logged either
  // way.
  if (unusableOut) *unusableOut = std::move(unusable);
  // A record read back always has both lists.
  if (!record.saveStar) record.saveStar.emplace();
  if (!record.skinUnlock) record.skinUnlock.emplace();
  out = std::move(record);
  return true;
}

UserData UserData::Load() {
  // Checked before the value is read as text, so a number under this key is not mistaken for an
  // empty record and lost.
  if (Prefs::HasKey(kKey) && !Prefs::IsString(kKey)) {
    // Another kind of value under the record's key: keep it too, as text, before it is replaced.
    std::string aside = Prefs::KeepAside(kCorruptKey, Prefs::ToText(kKey));
    Vexo::LogWarning("Saved record \"" + kKey +
                     "\" is not a text; starting a new one and keeping the old value under \"" +
                     aside + "\"");
    // Written out now, so the copy is stored even if the game ends before the record is next
    // saved.
    Prefs::Save();
    return UserData{};
  }
  std::string text = Prefs::GetString(kKey, "");
  // Nothing saved yet, as on a first launch: the defaults are used and there is nothing to set
  // aside.
  if (text.empty()) return UserData{};
  UserData record;
  std::string error;
  std::vector<std::string> unusable;
  // True even when some members were unusable. A text with level 7 and money "x" keeps the level,
  // takes the default money and is copied aside below.
  if (FromJson(text, record, error, &unusable)) {
    if (!unusable.empty()) {
      // The next save writes those members' defaults: the text as it was must survive that.
      std::string aside = Prefs::KeepAside(kCorruptKey, text);
      Vexo::LogWarning("Saved record: kept the text as it was under \"" + aside +
                       "\" before its unusable members are replaced");
      Prefs::Save();
    }
    return record;
  }
  // Here nothing of the text could be used, so the copy is the only thing left of the old record
  // once a new one is saved.
  std::string aside = Prefs::KeepAside(kCorruptKey, text);
  Vexo::LogWarning("Saved record could not be read (" + error +
                   "); starting a new one and keeping the old text under \"" + aside + "\"");
  Prefs::Save();
  return UserData{};
}

void UserData::Save() const {
  Prefs::SetString(kKey, ToJson());
  Prefs::Save();
}

void UserData::SaveStar() {
  if (!saveStar) saveStar = std::vector<int32_t>(kDefaultStars, 0);
  // The position is part of the key: a list of 17 goes to SaveStar0 up to SaveStar16.
  for (size_t i = 0; i < saveStar->size(); ++i) {
    Prefs::SetInt("SaveStar" + std::to_string(i), (*saveStar)[i]);
  }
}

void UserData::LoadStar() {
  if (!saveStar) saveStar = std::vector<int32_t>(kDefaultStars, 0);
  // Reads as many entries as the list already has; it does not look for further stored keys, and a
  // missing key gives 0.
  for (size_t i = 0; i < saveStar->size(); ++i) {
    (*saveStar)[i] = Prefs::GetInt("SaveStar" + std::to_string(i), 0);
  }
}

void UserData::SaveSkinUnlock() {
  if (!skinUnlock) skinUnlock = std::vector<bool>(kDefaultSkins, false);
  for (size_t i = 0; i < skinUnlock->size(); ++i) {
    Prefs::SetInt("SkinUnlock" + std::to_string(i), (*skinUnlock)[i] ? 1 : 0);
  }
}

void UserData::LoadSkinUnlock() {
  if (!skinUnlock) skinUnlock = std::vector<bool>(kDefaultSkins, false);
  // The list's present length decides how many keys are read, and only a stored 1 counts as
  // unlocked; a missing key gives false.
  for (size_t i = 0; i < skinUnlock->size(); ++i) {
    (*skinUnlock)[i] = Prefs::GetInt("SkinUnlock" + std::to_string(i), 0) == 1;
  }
}
