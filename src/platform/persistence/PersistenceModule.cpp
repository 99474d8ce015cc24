#include "platform/persistence/PersistenceModule.h"

#include "platform/objects/Engine.h"
#include "platform/persistence/PrefsStore.h"

namespace engine {

void InstallPersistence(Engine& engine) {
  PrefsStore& prefs = engine.context().Emplace<PrefsStore>(engine.log());
  if (!engine.config().dataDir.empty()) prefs.Open(engine.config().dataDir);
  engine.AtEnd([&prefs] { prefs.Save(); });
}

}  // namespace engine
