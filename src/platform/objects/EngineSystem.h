#pragma once

namespace engine {

class Engine;

// A service that takes part in the frame beside the scene's own hooks: physics, input,
// animation, audio, rendering. Each hook says where in the frame it runs.
class EngineSystem {
 public:
  virtual ~EngineSystem() = default;

  // Step 1, right after the clocks advanced.
  virtual void BeginFrame() {}
  // Step 3, once per physics step, after every FixedUpdate: step the world, send contact
  // events. Not called while the time scale is 0.
  virtual void FixedStep(double /*dt*/) {}
  // Step 4: pump and route input.
  virtual void ProcessInput() {}
  // Step 8: animation players, with their events.
  virtual void Animate(double /*dt*/) {}
  // After step 10, once destruction has been carried out.
  virtual void EndFrame() {}
  // Step 11, windowed only.
  virtual void Render() {}
};

}  // namespace engine
