/*
 * Forwards each call to the current engine and keeps no state of its own, so an engine must be
 * running. The frame rate is held by that engine's clock, the other settings by the engine itself.
 */
#include "platform/objects/Application.h"

#include "platform/objects/Engine.h"

namespace engine {

int Application::targetFrameRate() {
  return Engine::current().clock().targetFrameRate();
}
void Application::set_targetFrameRate(int fps) {
  Engine::current().clock().set_targetFrameRate(fps);
}
// Only raises a flag; Engine::Step does not read it, so the frame under way runs to its end.
void Application::Quit() {
  Engine::current().Quit();
}
bool Application::isQuitting() {
  return Engine::current().quitRequested();
}

int Screen::width() {
  return Engine::current().screenWidth();
}
int Screen::height() {
  return Engine::current().screenHeight();
}
void Screen::SetResolution(int width, int height, bool fullScreen) {
  Engine::current().SetScreenSize(width, height);
  Engine::current().set_fullScreen(fullScreen);
}
bool Screen::fullScreen() {
  return Engine::current().fullScreen();
}
int Screen::sleepTimeout() {
  return Engine::current().sleepTimeout();
}
void Screen::set_sleepTimeout(int value) {
  Engine::current().set_sleepTimeout(value);
}

}  // namespace engine
