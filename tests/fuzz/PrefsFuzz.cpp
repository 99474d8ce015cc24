#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "FuzzFolder.h"
#include "platform/objects/Log.h"
#include "platform/persistence/PrefsStore.h"

namespace {

std::string ReadWhole(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

// Any bytes as prefs.json: the store opens them or refuses them with a warning, and what it
// then saves opens again and saves back to the same bytes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static FuzzFolder folder("prefs");
  const std::filesystem::path& dir = folder.path();
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
    std::filesystem::remove(entry.path(), ec);
  }
  FuzzFolder::Write(dir / "prefs.json",
                    std::string_view(reinterpret_cast<const char*>(data), size));

  engine::Log log;
  log.set_echo(false);
  engine::PrefsStore store(log);
  if (!store.Open(dir)) {
    if (!log.Contains(engine::LogLevel::Warning, "prefs.json")) std::abort();
    return 0;
  }
  store.SetInt("fuzz.touched", 1);
  if (!store.Save()) std::abort();
  std::string first = ReadWhole(dir / "prefs.json");

  engine::PrefsStore again(log);
  if (!again.Open(dir) || again.GetInt("fuzz.touched") != 1) std::abort();
  if (!again.Save() || ReadWhole(dir / "prefs.json") != first) std::abort();
  return 0;
}
