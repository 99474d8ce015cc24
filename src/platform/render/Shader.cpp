#include "platform/render/Shader.h"

#include "platform/objects/Engine.h"
#include "platform/render/Renderer.h"

namespace engine {

void Shader::WarmupAllShaders() {
  if (auto* renderer = Engine::current().FindSystem<Renderer>()) renderer->WarmupShaders();
}

}  // namespace engine
