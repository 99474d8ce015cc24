// The floor a browser start is measured against: the game's toolchain and link options with
// none of the game. An SDL window with an OpenGL ES 3.0 (WebGL 2) context of the game's
// attributes, one clear drawn in the browser's main loop, counted where the page can read it.
#include <GLES3/gl3.h>
#include <SDL.h>
#include <emscripten.h>

#include <cstdio>
#include <cstdlib>

namespace {

SDL_Window* window = nullptr;
int width = 540;
int height = 960;

void Frame() {
  glViewport(0, 0, width, height);
  glClearColor(0.4f, 0.6f, 0.9f, 1.f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  SDL_GL_SwapWindow(window);
  EM_ASM(window.bareFrames++);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 3 && std::sscanf(argv[2], "%dx%d", &width, &height) != 2) {
    std::fprintf(stderr, "bare web window: --size takes WIDTHxHEIGHT, not %s\n", argv[2]);
    return 2;
  }
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "bare web window: %s\n", SDL_GetError());
    return 1;
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
  window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                            SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window || !SDL_GL_CreateContext(window)) {
    std::fprintf(stderr, "bare web window: %s\n", SDL_GetError());
    return 1;
  }
  emscripten_set_main_loop(Frame, 0, true);
  return EXIT_SUCCESS;
}
