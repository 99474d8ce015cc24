#pragma once

namespace engine {

// The game's word to the renderer about its shaders.
class Shader {
 public:
  // Builds every shader not built yet with the coming frame: for a moment when a long frame
  // costs nothing, such as a loading screen's pause. Nothing to do without a renderer.
  static void WarmupAllShaders();
};

}  // namespace engine
