#pragma once

// The GL the game draws with: desktop GL or GLES through epoxy, or WebGL 2 (GLES 3.0) in the
// browser, where the functions are linked directly.
#if defined(__EMSCRIPTEN__)
#include <GLES3/gl3.h>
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
