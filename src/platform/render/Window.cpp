#include "platform/render/Window.h"

#include <SDL.h>
#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif

#include <algorithm>
#include <cmath>

#include "platform/render/Gl.h"

namespace engine {
namespace {

struct ContextKind {
  GlslDialect dialect;
  int profile;
  int major;
  int minor;
};

constexpr ContextKind kDesktop{GlslDialect::Gl33Core, SDL_GL_CONTEXT_PROFILE_CORE, 3, 3};
constexpr ContextKind kEs{GlslDialect::Gles30, SDL_GL_CONTEXT_PROFILE_ES, 3, 0};

// Keeps the window's aspect and fits it inside the usable part of the display.
glm::ivec2 FitToDisplay(glm::ivec2 size) {
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) return size;
  // Room for the window's title bar and frame.
  const double room = 0.92;
  const double scale = std::min({1.0, room * usable.w / size.x, room * usable.h / size.y});
  return glm::max(glm::ivec2(static_cast<int>(std::floor(size.x * scale)),
                             static_cast<int>(std::floor(size.y * scale))),
                  glm::ivec2(1));
}

// The renderer can draw into the back buffer only when it is a plain RGBA8 frame with depth
// and stencil, as its off-screen target is; otherwise every frame goes through that target.
// A desktop back buffer able to take sRGB writes takes them plainly while they are off; an ES
// one converts whenever it is sRGB, so that one is passed over.
bool BackBufferDrawable(bool desktop) {
  auto bits = [](GLenum attachment, GLenum what) {
    GLint value = 0;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, attachment, what, &value);
    return value;
  };
  const GLenum colour = desktop ? GL_BACK_LEFT : GL_BACK;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (desktop) {
    glDisable(GL_FRAMEBUFFER_SRGB);
  } else if (bits(colour, GL_FRAMEBUFFER_ATTACHMENT_COLOR_ENCODING) != GL_LINEAR) {
    return false;
  }
  return bits(colour, GL_FRAMEBUFFER_ATTACHMENT_RED_SIZE) == 8 &&
         bits(colour, GL_FRAMEBUFFER_ATTACHMENT_GREEN_SIZE) == 8 &&
         bits(colour, GL_FRAMEBUFFER_ATTACHMENT_BLUE_SIZE) == 8 &&
         bits(colour, GL_FRAMEBUFFER_ATTACHMENT_ALPHA_SIZE) == 8 &&
         bits(GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE) >= 24 &&
         bits(GL_STENCIL, GL_FRAMEBUFFER_ATTACHMENT_STENCIL_SIZE) >= 8;
}

#if defined(__EMSCRIPTEN__)
// WebGL names itself "WebKit WebGL" whatever draws underneath; the browser tells the real
// renderer (a software one such as SwiftShader among them) through an extension of its own.
EM_JS(int, BrowserGpuName, (char* out, int size), {
  const gl = typeof GLctx != "undefined" ? GLctx : null;
  const info = gl && gl.getExtension("WEBGL_debug_renderer_info");
  const name = info && gl.getParameter(info.UNMASKED_RENDERER_WEBGL);
  if (!name) return 0;
  stringToUTF8(String(name), out, size);
  return 1;
});
#endif

std::string RendererName() {
#if defined(__EMSCRIPTEN__)
  char name[256];
  if (BrowserGpuName(name, sizeof name)) return name;
#endif
  const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  return renderer ? renderer : "unknown renderer";
}

// "OpenGL 3.3", "OpenGL ES 3.0".
std::string GlName(bool desktop, int version) {
  return std::string(desktop ? "OpenGL " : "OpenGL ES ") + std::to_string(version / 10) + "." +
         std::to_string(version % 10);
}

bool StartVideo(std::string& error) {
  // The game decides about the screen saver (the never-sleep setting), not SDL.
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  // A touch is a touch and a click a click: neither pretends to be the other.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = std::string("no display (") + SDL_GetError() + ")";
    return false;
  }
  // Without a display SDL falls back to drivers that draw nowhere; only take those when asked.
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  if ((driver == "offscreen" || driver == "dummy" || driver == "evdev") &&
      !(asked && driver == asked)) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    error = "no display (only SDL's \"" + driver + "\" video driver, which shows nothing)";
    return false;
  }
  return true;
}

void AskForContext(const ContextKind& kind) {
  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, kind.profile);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, kind.major);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, kind.minor);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  // Frames are drawn straight into the back buffer when they fit it: the shadows gather in
  // its alpha, and the scene needs depth and stencil.
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
}

}  // namespace

std::unique_ptr<Window> Window::Open(const Settings& settings, std::string& error) {
  if (!StartVideo(error)) return nullptr;
  const glm::ivec2 size = FitToDisplay(glm::max(settings.size, glm::ivec2(1)));
  const ContextKind kinds[2] = {settings.preferGles ? kEs : kDesktop,
                                settings.preferGles ? kDesktop : kEs};
  std::string reasons;
  for (const ContextKind& kind : kinds) {
    AskForContext(kind);
    std::string reason;
    if (std::unique_ptr<Window> out = TryOpen(settings, size, reason)) return out;
    reasons += (reasons.empty() ? "" : "; ") + reason;
  }
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  error = "no usable OpenGL 3.3 or OpenGL ES 3.0 (" + reasons + ")";
  return nullptr;
}

std::unique_ptr<Window> Window::TryOpen(const Settings& settings, glm::ivec2 size,
                                        std::string& reason) {
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  flags |= settings.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
  SDL_Window* window = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                        SDL_WINDOWPOS_CENTERED, size.x, size.y, flags);
  if (!window) {
    reason = SDL_GetError();
    return nullptr;
  }
  SDL_GLContext context = SDL_GL_CreateContext(window);
  if (!context) {
    reason = SDL_GetError();
    SDL_DestroyWindow(window);
    return nullptr;
  }
  const bool desktop = GlIsDesktop();
  const int version = GlVersion();
  if ((desktop && version < 33) || (!desktop && version < 30)) {
    reason = GlName(desktop, version) + " is too old";
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    return nullptr;
  }
  std::unique_ptr<Window> out(
      new Window(window, context, desktop ? GlslDialect::Gl33Core : GlslDialect::Gles30));
  out->Describe(desktop, version);
  // The frame limiter paces frames; waiting for the display as well would fight it.
  SDL_GL_SetSwapInterval(0);
  return out;
}

void Window::Describe(bool desktop, int version) {
  const std::string name = RendererName();
  description_ = GlName(desktop, version) + " (" + name + ")";
  backBufferDrawable_ = BackBufferDrawable(desktop);
  for (const char* software : {"llvmpipe", "softpipe", "SwiftShader", "Software Rasterizer"}) {
    if (name.find(software) != std::string::npos) software_ = true;
  }
}

Window::Window(SDL_Window* window, void* context, GlslDialect dialect)
    : window_(window), context_(context), dialect_(dialect) {}

// SDL's video stays up once started: closing the display unloads Mesa's drivers, which
// leave a few allocations behind that a leak checker could then neither name nor excuse.
Window::~Window() {
  SDL_EnableScreenSaver();
  SDL_GL_DeleteContext(context_);
  SDL_DestroyWindow(window_);
}

uint32_t Window::id() const {
  return SDL_GetWindowID(window_);
}

glm::ivec2 Window::size() const {
  glm::ivec2 s;
  SDL_GetWindowSize(window_, &s.x, &s.y);
  return s;
}

glm::ivec2 Window::drawableSize() const {
  glm::ivec2 s;
  SDL_GL_GetDrawableSize(window_, &s.x, &s.y);
  return s;
}

void Window::SetFullScreen(bool on) {
  if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) {
    fullScreen_ = on;
  }
}

void Window::SetNeverSleep(bool never) {
  const int want = never ? 1 : 0;
  if (want == neverSleep_) return;
  neverSleep_ = want;
  if (never) {
    SDL_DisableScreenSaver();
  } else {
    SDL_EnableScreenSaver();
  }
}

void Window::MakeCurrent() {
  SDL_GL_MakeCurrent(window_, context_);
}

void Window::Swap() {
  SDL_GL_SwapWindow(window_);
}

}  // namespace engine
