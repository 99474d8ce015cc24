/*
 * Ties the engine's frame loop to an SDL window and the real clock. Open makes the window first
 * and then a renderer to suit it, and Attach passes that renderer to the engine. From then on a
 * frame goes through PumpEvents, BeginFrame, the engine's own work and EndFrame. The driver keeps
 * plain pointers to the renderer after giving it away, so the engine has to outlive their use.
 */
#include "app/WindowedDriver.h"

#include <SDL.h>

#include "platform/audio/AudioSystem.h"
#include "platform/input/InputSystem.h"
#include "platform/objects/Application.h"
#include "platform/objects/Engine.h"
#include "platform/render/Letterbox.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"

std::unique_ptr<WindowedDriver> WindowedDriver::Open(glm::ivec2 size,
                                                     const std::filesystem::path& assets,
                                                     std::string& error) {
  engine::Window::Settings settings;
  settings.size = size;
#if defined(__EMSCRIPTEN__)
  // A browser has only WebGL 2 (OpenGL ES 3.0): asking for it first spares a window made and
  // taken down again on the way.
  settings.preferGles = true;
#endif
  // The constructor is private, so std::make_unique could not reach it.
  std::unique_ptr<WindowedDriver> driver(new WindowedDriver());
  // The window comes before the renderer, which takes its GL dialect and sample count from it. An
  // early return destroys the driver together with whatever was opened so far.
  driver->window_ = engine::Window::Open(settings, error);
  if (!driver->window_) return nullptr;
  engine::Renderer::Settings render;
  render.dialect = driver->window_->dialect();
  // On a software GL multisampling would cost more than the whole rest of the frame.
  render.samples = driver->window_->softwareRenderer() ? 0 : 4;
  render.fonts = engine::Renderer::DefaultFonts(assets);
  driver->pending_ = engine::Renderer::Create(render, error);
  if (!driver->pending_) {
    error = "cannot start the renderer on " + driver->window_->description() + ": " + error;
    return nullptr;
  }
  // Moving pending_ into the engine later does not move the renderer itself, so this pointer stays
  // good across Attach.
  driver->live_ = driver->pending_.get();
  return driver;
}

// Defined here, where Window and Renderer are complete types; the header only declares them, and
// unique_ptr needs the full type to delete.
WindowedDriver::~WindowedDriver() = default;

const std::string& WindowedDriver::description() const {
  return window_->description();
}

void WindowedDriver::set_inputListener(engine::SdlInputBridge::Listener listener) {
  input_.set_listener(std::move(listener));
}

void WindowedDriver::Attach(engine::Engine& engine) {
  // On a second call pending_ is empty, so only the clock starts over.
  if (pending_) renderer_ = &engine.AddSystem(std::move(pending_));
  // A negative value marks that no frame has begun, so the time spent on loading is not counted as
  // one long first frame.
  lastFrame_ = -1;
}

double WindowedDriver::Now() {
  // Ticks divided by ticks per second; the zero point is arbitrary, so only differences between
  // two readings mean something.
  return static_cast<double>(SDL_GetPerformanceCounter()) /
         static_cast<double>(SDL_GetPerformanceFrequency());
}

engine::SdlInputBridge::Geometry WindowedDriver::Geometry() const {
  engine::SdlInputBridge::Geometry g;
  g.window = glm::vec2(window_->size());
  g.drawable = glm::vec2(window_->drawableSize());
  // The fit is made in drawable pixels, which can outnumber the window's own units on a
  // high-density display; that is why both sizes are passed on.
  g.box = engine::Letterbox::Fit({engine::Screen::width(), engine::Screen::height()},
                                 window_->drawableSize());
  return g;
}

bool WindowedDriver::PumpEvents(engine::Engine& engine) {
  auto* input = engine.FindSystem<engine::InputSystem>();
  auto* audio = engine.FindSystem<engine::AudioSystem>();
  // Taken once per call, so all events of one batch are mapped with the same geometry, even when a
  // resize is among them.
  const engine::SdlInputBridge::Geometry geometry = Geometry();
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    switch (event.type) {
      case SDL_QUIT:
        closed_ = true;
        break;
      case SDL_WINDOWEVENT:
        // This leaves the switch and not the loop, so an event of another window is dropped and
        // the polling goes on.
        if (event.window.windowID != window_->id()) break;
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) closed_ = true;
        if (audio && event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) audio->Pause();
        if (audio && event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) audio->Resume();
        if (input) input_.Handle(event, geometry, *input);
        break;
      case SDL_APP_WILLENTERBACKGROUND:
        if (audio) audio->Pause();
        break;
      case SDL_APP_DIDENTERFOREGROUND:
        if (audio) audio->Resume();
        break;
      case SDL_KEYDOWN:
        // Just the first press toggles and is kept from the game; repeats of a held F11 go on to
        // the input like other keys.
        if (event.key.keysym.scancode == SDL_SCANCODE_F11 && !event.key.repeat) {
          window_->ToggleFullScreen();
          break;
        }
        [[fallthrough]];
      default:
        if (input) input_.Handle(event, geometry, *input);
        break;
    }
  }
  // closed_ is not reset, so once the window was closed each later call returns false too.
  return !closed_;
}

double WindowedDriver::BeginFrame(engine::Engine& engine) {
  if (live_) {
    live_->set_backBuffer(window_->backBufferDrawable() ? window_->drawableSize() : glm::ivec2(0));
  }
  const double now = Now();
  // With frames begun at 12.500 and 12.516 seconds the delta is 0.016; the first frame has no
  // predecessor and takes the clock's virtual step instead.
  const double delta = lastFrame_ < 0 ? engine.clock().virtualFrameDelta() : now - lastFrame_;
  lastFrame_ = now;
  return delta;
}

void WindowedDriver::Show() {
  // Before Attach there is no renderer_, and the window is swapped without a new picture.
  if (renderer_) renderer_->Present(window_->drawableSize());
  window_->Swap();
}

void WindowedDriver::EndFrame(engine::Engine& engine, bool paced) {
  Show();
  if (!shown_) engine.log().Info("first frame shown");
  shown_ = true;
  window_->SetNeverSleep(engine.sleepTimeout() == engine::Screen::kNeverSleep);
#if defined(__EMSCRIPTEN__)
  // The browser paces frames itself, one per animation frame; waiting here would block it.
  (void)paced;
#else
  if (paced) limiter_.Wait(engine.clock().targetFrameRate());
#endif
}

void WindowedDriver::KeepFrames() {
  // Goes through live_, so it works before Attach as well as after it.
  if (live_) live_->set_keepFrames(true);
}

bool WindowedDriver::WriteScreenshot(const std::filesystem::path& file, std::string& error) const {
  if (!renderer_) {
    error = "no renderer, so no screenshot was written to " + file.string();
    return false;
  }
  return renderer_->WriteScreenshot(file, error);
}
