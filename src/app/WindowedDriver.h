#pragma once

#include <filesystem>
#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <string>

#include "platform/input/PointerEvent.h"
#include "platform/input/SdlInputBridge.h"
#include "platform/render/FrameLimiter.h"

namespace engine {
class Engine;
class Renderer;
class Window;
}  // namespace engine

// The desktop side of a windowed run: the window and its GL context, the renderer, the real
// clock and the frame limiter, and the window's events (input, close, F11 full screen, focus).
class WindowedDriver {
 public:
  // Null, with the reason, when no window or no usable GL could be had.
  static std::unique_ptr<WindowedDriver> Open(glm::ivec2 size, const std::filesystem::path& assets,
                                              std::string& error);
  ~WindowedDriver();

  // Hands the renderer to the engine (which draws at step 11) and starts the clock.
  void Attach(engine::Engine& engine);
  // Everything the window reported since the last frame; false once it was closed.
  bool PumpEvents(engine::Engine& engine);
  // Real seconds since the previous frame began (one frame at the target rate for the first).
  double BeginFrame(engine::Engine& engine);
  // Shows the frame, applies the never-sleep setting and, when paced, waits for the next
  // frame's turn.
  void EndFrame(engine::Engine& engine, bool paced = true);
  // Only the showing: the last frame scaled into the window, which is then swapped.
  void Show();
  // Keeps each frame readable after it was shown, for a screenshot of the last one.
  void KeepFrames();
  bool WriteScreenshot(const std::filesystem::path& file, std::string& error) const;
  const engine::Renderer* renderer() const { return renderer_; }
  const std::string& description() const;
  // The window's size, its drawable size and where the frame shows in it.
  engine::SdlInputBridge::Geometry Geometry() const;
  // Told of every event the window's input injects (pointer, or back when null).
  void set_inputListener(engine::SdlInputBridge::Listener listener);

 private:
  WindowedDriver() = default;
  static double Now();

  std::unique_ptr<engine::Window> window_;
  std::unique_ptr<engine::Renderer> pending_;
  engine::Renderer* renderer_ = nullptr;
  engine::Renderer* live_ = nullptr;  // pending_ or renderer_
  engine::SdlInputBridge input_;
  engine::FrameLimiter limiter_;
  double lastFrame_ = -1;
  bool closed_ = false;
  bool shown_ = false;
};
