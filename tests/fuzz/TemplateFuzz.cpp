#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "FuzzFolder.h"
#include "app/GameTypes.h"
#include "platform/all/EngineModules.h"
#include "platform/assets/AssetStore.h"
#include "platform/assets/Objects.h"
#include "platform/assets/Template.h"
#include "platform/objects/Engine.h"
#include "platform/objects/EngineConfig.h"

namespace {

// The game's own content next to the input, so a fuzzed template can "use" and reference it.
const std::filesystem::path& AssetRoot() {
  static FuzzFolder folder("template");
  static const bool copied = [] {
    std::filesystem::copy(POSEWALL_ASSET_DIR, folder.path() / "assets",
                          std::filesystem::copy_options::recursive);
    std::filesystem::create_directories(folder.path() / "assets" / "Fuzz");
    return true;
  }();
  static const std::filesystem::path root = folder.path() / "assets";
  (void)copied;
  return root;
}

}  // namespace

// Any bytes as a template file: it loads and is built and destroyed, or is refused with a reason.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::filesystem::path& root = AssetRoot();
  FuzzFolder::Write(root / "Fuzz" / "Input.json",
                    std::string_view(reinterpret_cast<const char*>(data), size));

  engine::EngineConfig config;
  config.assetsDir = root;
  config.echoLog = false;
  engine::Engine engine(config);
  engine::InstallEngineModules(engine);
  RegisterGameTypes(engine.types());
  std::string error;
  auto made = engine.Get<engine::AssetStore>().LoadTemplate("Fuzz/Input", &error);
  if (!made) {
    if (error.empty()) std::abort();
    return 0;
  }
  if (engine::GameObject* object = engine::Instantiate(*made)) {
    engine.scene().DestroyImmediate(object);
  }
  return 0;
}
