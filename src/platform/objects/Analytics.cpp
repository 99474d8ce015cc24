/*
 * Counts Initialize calls in a value kept in the current engine's context, so each engine starts
 * from zero. Only the first call in an engine writes the log line.
 */
#include "platform/objects/Analytics.h"

#include "platform/objects/Engine.h"

namespace engine {

namespace {

struct AnalyticsState {
  int initializeCount = 0;
};

int& InitializeCount() {
  return Engine::current().Get<AnalyticsState>().initializeCount;
}

}  // namespace

void Analytics::Initialize() {
  if (++InitializeCount() == 1) {
    Engine::current().log().Info("Analytics initialised (local only)");
  }
}
bool Analytics::initialized() {
  return InitializeCount() > 0;
}
int Analytics::initializeCount() {
  return InitializeCount();
}

}  // namespace engine
