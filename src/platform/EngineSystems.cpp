#include "platform/Engine.h"

namespace engine {

// The systems every engine runs, in frame order within each step.
void AddEngineSystems(Engine& /*engine*/) {}

}  // namespace engine
