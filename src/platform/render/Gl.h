#pragma once

// The GL the game draws with: desktop GL or GLES through epoxy, or WebGL 2 (GLES 3.0) in the
// browser, where the functions are linked directly.
#if defined(__EMSCRIPTEN__)
#include <GLES3/gl3.h>
// Desktop GL names that shared code passes only on branches a browser never takes.
#ifndef GL_BACK_LEFT
#define GL_BACK_LEFT 0x0402
#endif
#ifndef GL_FRAMEBUFFER_SRGB
#define GL_FRAMEBUFFER_SRGB 0x8DB9
#endif
#else
#include <epoxy/gl.h>
#endif

namespace engine {

inline bool GlIsDesktop() {
#if defined(__EMSCRIPTEN__)
  return false;
#else
  return epoxy_is_desktop_gl();
#endif
}

// The context's version as major * 10 + minor.
inline int GlVersion() {
#if defined(__EMSCRIPTEN__)
  return 30;
#else
  return epoxy_gl_version();
#endif
}

}  // namespace engine
