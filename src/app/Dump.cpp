#include "app/Dump.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "core/UserData.h"
#include "platform/Engine.h"
#include "platform/JsonText.h"
#include "platform/PrefsStore.h"

using nlohmann::json;

namespace {

json RecordJson(engine::Engine& engine) {
  std::string text = engine.prefs().GetString(UserData::kKey, "");
  if (text.empty()) return nullptr;
  json record;
  std::string error;
  if (!engine::ParseJsonText(text, record, error)) return nullptr;
  return record;
}

json LogJson(engine::Engine& engine) {
  json lines = json::array();
  for (const engine::LogLine& line : engine.log().lines()) {
    lines.push_back(
        {{"level", std::string(engine::LogLevelName(line.level))}, {"text", line.text}});
  }
  return lines;
}

}  // namespace

json BuildDump(engine::Engine& engine) {
  const engine::Clock& clock = engine.clock();
  json dump;
  dump["frames"] = clock.frameCount();
  dump["realTime"] = clock.realtimeSinceStartup();
  dump["gameTime"] = clock.time();
  dump["timeScale"] = clock.timeScale();
  dump["targetFrameRate"] = clock.targetFrameRate();
  dump["record"] = RecordJson(engine);
  dump["resolution"] = {engine.screenWidth(), engine.screenHeight()};
  dump["log"] = LogJson(engine);
  return dump;
}

bool WriteDump(engine::Engine& engine, const std::string& file, std::string& error) {
  std::string text = BuildDump(engine).dump(2) + "\n";
  std::filesystem::path target(file);
  std::filesystem::path temp = target;
  temp += ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out || !out.write(text.data(), static_cast<std::streamsize>(text.size()))) {
      error = "cannot write dump " + file;
      return false;
    }
  }
  std::error_code ec;
  std::filesystem::rename(temp, target, ec);
  if (ec) {
    std::filesystem::remove(temp, ec);
    error = "cannot write dump " + file + ": " + ec.message();
    return false;
  }
  return true;
}
