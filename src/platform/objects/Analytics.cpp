#include "platform/objects/Analytics.h"

#include "platform/objects/EngineLocal.h"

namespace engine {

namespace {
EngineLocal<int> g_initializeCount;
}  // namespace

void Analytics::Initialize() {
  if (++g_initializeCount.get() == 1) {
    Engine::current().log().Info("Analytics initialised (local only)");
  }
}
bool Analytics::initialized() {
  return g_initializeCount.get() > 0;
}
int Analytics::initializeCount() {
  return g_initializeCount.get();
}

}  // namespace engine
