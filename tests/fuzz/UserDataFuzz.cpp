#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/UserData.h"
#include "platform/all/EngineModules.h"
#include "platform/objects/Engine.h"
#include "platform/objects/EngineConfig.h"
#include "platform/persistence/Prefs.h"

// Any text as the saved record: it reads as a record or is refused with a reason, and a record
// that reads writes back to text that reads as the very same record.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static engine::Engine* engine = [] {
    engine::EngineConfig config;
    config.echoLog = false;
    auto* made = new engine::Engine(config);
    engine::InstallEngineModules(*made);
    return made;
  }();
  engine->log().Clear();
  std::string text(reinterpret_cast<const char*>(data), size);

  UserData record;
  std::string error;
  if (!UserData::FromJson(text, record, error)) {
    if (error.empty()) std::abort();
  } else {
    std::string stored = record.ToJson();
    UserData back;
    if (!UserData::FromJson(stored, back, error) || !(back == record)) std::abort();
    if (back.ToJson() != stored) std::abort();
  }

  // The same text through the store, as a run would find it; memory-only, so nothing is written.
  engine::Prefs::DeleteAll();
  engine::Prefs::SetString(UserData::kKey, text);
  const bool stored = !text.empty() && engine::Prefs::HasKey(UserData::kKey);
  UserData expected;
  std::vector<std::string> unusable;
  const bool reads = UserData::FromJson(text, expected, error, &unusable);
  UserData loaded = UserData::Load();
  // Whatever Load could not use whole is kept aside, as it was, before anything replaces it.
  const std::string kept = engine::Prefs::GetString(UserData::kCorruptKey + ".1", "");
  const bool mustKeep = stored && (!reads || !unusable.empty());
  if (mustKeep ? kept != text : !kept.empty()) std::abort();
  if (stored && !(loaded == (reads ? expected : UserData{}))) std::abort();
  return 0;
}
