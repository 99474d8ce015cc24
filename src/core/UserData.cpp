#include "core/UserData.h"

#include <limits>
#include <nlohmann/json.hpp>

#include "core/Vexo.h"
#include "platform/assets/JsonText.h"
#include "platform/persistence/Prefs.h"

using engine::Prefs;
using nlohmann::json;

namespace {

constexpr int kDefaultStars = 17;
constexpr int kDefaultSkins = 4;

void Warn(const std::string& member, const char* what) {
  Vexo::LogWarning("Saved record: \"" + member + "\" " + what + "; using its default");
}

void ReadBool(const json& j, const char* name, bool& field) {
  auto it = j.find(name);
  if (it == j.end()) return;
  if (it->is_boolean()) {
    field = it->get<bool>();
  } else {
    Warn(name, "is not true or false");
  }
}

bool ToInt32(const json& value, int32_t& out) {
  if (value.is_number_integer()) {
    int64_t wide = value.is_number_unsigned()
                       ? static_cast<int64_t>(std::min<uint64_t>(value.get<uint64_t>(), INT64_MAX))
                       : value.get<int64_t>();
    if (wide < std::numeric_limits<int32_t>::min() || wide > std::numeric_limits<int32_t>::max()) {
      return false;
    }
    out = static_cast<int32_t>(wide);
    return true;
  }
  return false;
}

void ReadInt(const json& j, const char* name, int32_t& field) {
  auto it = j.find(name);
  if (it == j.end()) return;
  if (!ToInt32(*it, field)) Warn(name, "is not a 32-bit integer");
}

template <class V, class Convert>
void ReadList(const json& j, const char* name, std::optional<std::vector<V>>& field,
              Convert convert) {
  auto it = j.find(name);
  if (it == j.end() || it->is_null()) return;
  if (!it->is_array()) {
    Warn(name, "is not a list");
    return;
  }
  std::vector<V> list;
  for (const json& item : *it) {
    V value{};
    if (!convert(item, value)) {
      Warn(name, "holds an unusable entry");
      return;
    }
    list.push_back(value);
  }
  field = std::move(list);
}

}  // namespace

std::string UserData::ToJson() const {
  nlohmann::ordered_json j;
  j["sound"] = sound;
  j["vibrate"] = vibrate;
  j["BGM"] = BGM;
  j["tutorial"] = tutorial;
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

bool UserData::FromJson(const std::string& text, UserData& out, std::string& error) {
  json j;
  if (!engine::ParseJsonText(text, j, error)) return false;
  if (!j.is_object()) {
    error = "not a JSON object";
    return false;
  }
  UserData record;
  ReadBool(j, "sound", record.sound);
  ReadBool(j, "vibrate", record.vibrate);
  ReadBool(j, "BGM", record.BGM);
  ReadBool(j, "tutorial", record.tutorial);
  ReadList(j, "saveStar", record.saveStar, ToInt32);
  ReadList(j, "skinUnlock", record.skinUnlock, [](const json& item, bool& value) {
    if (!item.is_boolean()) return false;
    value = item.get<bool>();
    return true;
  });
  ReadInt(j, "skinUsed", record.skinUsed);
  ReadInt(j, "level", record.level);
  ReadInt(j, "money", record.money);
  ReadInt(j, "upgradeLeft", record.upgradeLeft);
  ReadInt(j, "upgradeMid", record.upgradeMid);
  ReadInt(j, "upgradeRight", record.upgradeRight);
  ReadInt(j, "upgradeHero", record.upgradeHero);
  // A record read back always has both lists.
  if (!record.saveStar) record.saveStar.emplace();
  if (!record.skinUnlock) record.skinUnlock.emplace();
  out = std::move(record);
  return true;
}

UserData UserData::Load() {
  std::string text = Prefs::GetString(kKey, "");
  if (text.empty()) return UserData{};
  UserData record;
  std::string error;
  if (FromJson(text, record, error)) return record;
  Vexo::LogWarning("Saved record could not be read (" + error +
                   "); starting a new one and keeping the old text under \"" + kCorruptKey + "\"");
  Prefs::SetString(kCorruptKey, text);
  Prefs::Save();
  return UserData{};
}

void UserData::Save() const {
  Prefs::SetString(kKey, ToJson());
  Prefs::Save();
}

void UserData::SaveStar() {
  if (!saveStar) saveStar = std::vector<int32_t>(kDefaultStars, 0);
  for (size_t i = 0; i < saveStar->size(); ++i) {
    Prefs::SetInt("SaveStar" + std::to_string(i), (*saveStar)[i]);
  }
}

void UserData::LoadStar() {
  if (!saveStar) saveStar = std::vector<int32_t>(kDefaultStars, 0);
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
  for (size_t i = 0; i < skinUnlock->size(); ++i) {
    (*skinUnlock)[i] = Prefs::GetInt("SkinUnlock" + std::to_string(i), 0) == 1;
  }
}
