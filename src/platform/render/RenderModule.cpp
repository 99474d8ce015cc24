#include "platform/render/RenderModule.h"

#include "platform/objects/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"

namespace engine {

void InstallRender(Engine& engine) {
  engine.types().Register<Camera>();
  engine.types().Register<MeshRenderer>();
  engine.types().Register<Light>();
}

}  // namespace engine
