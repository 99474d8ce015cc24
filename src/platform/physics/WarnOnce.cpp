#include "platform/physics/WarnOnce.h"

#include "platform/objects/Log.h"

namespace engine {

bool WarnOnce::Say(Log& log, const std::string& text) {
  if (text == said_) return false;
  log.Warning(text);
  said_ = text;
  return true;
}

}  // namespace engine
