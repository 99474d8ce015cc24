#include "platform/persistence/PersistenceModule.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif

#include "platform/objects/Engine.h"
#include "platform/objects/EngineConfig.h"
#include "platform/persistence/PrefsStore.h"

namespace engine {

namespace {

#if defined(__EMSCRIPTEN__)
// The page (web/posewall-page.js) fills the data folder from the browser's storage while the
// game starts, rather than holding the start until it is done; a page without that has nothing
// to wait for.
EM_JS(int, DataFolderFilled, (),
      { return !Module.posewallPage || Module.posewallPage.storageReady() ? 1 : 0; });
#endif

void OpenPrefs(PrefsStore& prefs, const std::string& dataDir) {
#if defined(__EMSCRIPTEN__)
  prefs.OpenWhenReady(dataDir, [] { return DataFolderFilled() != 0; });
#else
  prefs.Open(dataDir);
#endif
}

}  // namespace

void InstallPersistence(Engine& engine) {
  PrefsStore& prefs = engine.context().Emplace<PrefsStore>(engine.log());
  if (!engine.config().dataDir.empty()) OpenPrefs(prefs, engine.config().dataDir);
  engine.AtEnd([&prefs] { prefs.Save(); });
}

}  // namespace engine
