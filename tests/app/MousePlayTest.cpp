#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "XvfbDisplay.h"
#include "app/GameApp.h"
#include "app/WindowedDriver.h"
#include "core/UserData.h"
#include "flow/UIManager.h"
#include "flow/UISTATE.h"
#include "platform/assets/Objects.h"
#include "platform/input/PointerEvent.h"
#include "platform/objects/Engine.h"

namespace {

namespace fs = std::filesystem;
using engine::PointerEvent;
using engine::testing::XvfbDisplay;

// The window's mouse, as SDL reports a person's: a press, moves with the button held, a release,
// in window units from the top-left.
void PushMouse(const WindowedDriver& driver, const PointerEvent& e) {
  SDL_Window* window = SDL_GL_GetCurrentWindow();
  ASSERT_NE(window, nullptr);
  const engine::SdlInputBridge::Geometry g = driver.Geometry();
  const glm::vec2 at = g.box.FromRender({e.x, e.y}, g.window, g.drawable);
  SDL_Event event{};
  if (e.kind == PointerEvent::Kind::Move) {
    event.type = SDL_MOUSEMOTION;
    event.motion.windowID = SDL_GetWindowID(window);
    event.motion.x = static_cast<int>(at.x + 0.5f);
    event.motion.y = static_cast<int>(at.y + 0.5f);
    event.motion.state = SDL_BUTTON_LMASK;
  } else {
    event.type = e.kind == PointerEvent::Kind::Down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.windowID = SDL_GetWindowID(window);
    event.button.button = SDL_BUTTON_LEFT;
    event.button.x = static_cast<int>(at.x + 0.5f);
    event.button.y = static_cast<int>(at.y + 0.5f);
  }
  ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

// The player's hand on a real mouse: the autoplayer's presses and drags go through the window's
// event queue, as a person's would, and stage one is played from the menu to the win screen.
TEST(MousePlay, StageOneFromTheMenuToTheWinScreenWithTheMouse) {
  if (!XvfbDisplay::Get().available()) GTEST_SKIP() << XvfbDisplay::Get().why();
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  const fs::path dir = fs::path(::testing::TempDir()) / "posewall_mouse_play";
  fs::remove_all(dir);
  Options options;
  options.autoplay = true;
  options.virtualClock = true;
  options.dataDir = dir.string();
  options.logLevel = "warning";
  options.seed = 7;
  options.seedSet = true;
  auto app = std::make_unique<GameApp>(options);
  std::string error;
  ASSERT_TRUE(app->Init(error)) << error;
  ASSERT_NE(app->window(), nullptr) << "no window on the X server";
  app->autoplayer()->set_hand([&app](const PointerEvent& e) { PushMouse(*app->window(), e); });

  bool won = false;
  for (int frame = 0; frame < 60 * 60 && !won && !app->engine().quitRequested(); ++frame) {
    app->Tick();
    if (::testing::Test::HasFatalFailure()) return;
    const auto* ui = engine::FindObjectOfType<UIManager>();
    won = ui && ui->currState == UISTATE::WIN;
  }
  EXPECT_TRUE(won) << "the win screen never showed";
  EXPECT_EQ(app->autoplayer()->losses(), 0);
  EXPECT_EQ(UserData::Load().level, 2) << "the win was not saved";
  app.reset();
  fs::remove_all(dir);
}

}  // namespace
