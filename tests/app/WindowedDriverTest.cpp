/*
 * Drives a windowed driver with a real SDL window on an Xvfb display and checks what comes out on
 * the engine's side: audio paused and resumed, the run ended, clicks and keys in the input system,
 * frames timed and drawn. The fixture gives each test its own driver and engine context; a test
 * pushes events onto SDL's queue, and PumpEvents takes them from there and turns them into engine
 * state. Where no display is available the tests are skipped.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "TestContext.h"
#include "XvfbDisplay.h"
#include "app/WindowedDriver.h"
#include "platform/audio/AudioSystem.h"
#include "platform/input/InputSystem.h"
#include "platform/objects/Application.h"
#include "platform/render/Renderer.h"

namespace {

using engine::testing::TestContext;
using engine::testing::XvfbDisplay;

// The window's events as the driver takes them, pushed onto SDL's queue by hand.
class WindowedDriverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!XvfbDisplay::Get().available()) GTEST_SKIP() << XvfbDisplay::Get().why();
    // SDL reads this when its audio starts, so it is set before the driver is opened; no sound
    // card is needed.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string error;
    driver_ = WindowedDriver::Open({540, 960}, POSEWALL_ASSET_DIR, error);
    ASSERT_TRUE(driver_) << error;
    engine::EngineConfig config = TestContext::DefaultConfig();
    config.headless = false;
    config.screenWidth = 540;
    config.screenHeight = 960;
    ctx_ = std::make_unique<TestContext>(config);
    driver_->Attach(ctx_->engine());
    // Pumping first brings what the window system has already sent into SDL's queue, so that the
    // flush drops it too. A leftover focus event could otherwise change the paused state that a
    // test expects.
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }
  void TearDown() override {
    // The context goes before the driver its engine was attached to, the reverse of SetUp. After a
    // skip both pointers are empty and the resets do nothing.
    ctx_.reset();
    driver_.reset();
  }
  uint32_t WindowId() const {
    // The window is found through the GL context current on this thread; 0 means there is none.
    SDL_Window* w = SDL_GL_GetCurrentWindow();
    return w ? SDL_GetWindowID(w) : 0;
  }
  void PushWindowEvent(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = WindowId();
    e.window.event = what;
    SDL_PushEvent(&e);
  }

  std::unique_ptr<WindowedDriver> driver_;
  std::unique_ptr<TestContext> ctx_;
};

TEST_F(WindowedDriverTest, MusicWaitsWhileTheWindowIsInTheBackground) {
  auto* audio = ctx_->engine().FindSystem<engine::AudioSystem>();
  ASSERT_NE(audio, nullptr);
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  EXPECT_TRUE(driver_->PumpEvents(ctx_->engine()));
  EXPECT_TRUE(audio->paused());
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
  driver_->PumpEvents(ctx_->engine());
  EXPECT_FALSE(audio->paused());
  // The second route to the same pause: application events, which carry no window ID.
  SDL_Event background{};
  background.type = SDL_APP_WILLENTERBACKGROUND;
  SDL_PushEvent(&background);
  driver_->PumpEvents(ctx_->engine());
  EXPECT_TRUE(audio->paused());
  background.type = SDL_APP_DIDENTERFOREGROUND;
  SDL_PushEvent(&background);
  driver_->PumpEvents(ctx_->engine());
  EXPECT_FALSE(audio->paused());
}

TEST_F(WindowedDriverTest, ClosingTheWindowEndsTheRun) {
  EXPECT_TRUE(driver_->PumpEvents(ctx_->engine()));
  PushWindowEvent(SDL_WINDOWEVENT_CLOSE);
  EXPECT_FALSE(driver_->PumpEvents(ctx_->engine()));
  EXPECT_FALSE(driver_->PumpEvents(ctx_->engine()));  // and stays ended
}

TEST_F(WindowedDriverTest, ClicksAndEscapeReachTheInput) {
  SDL_Event down{};
  down.type = SDL_MOUSEBUTTONDOWN;
  down.button.windowID = WindowId();
  down.button.button = SDL_BUTTON_LEFT;
  // A quarter of the way in from the left and up from the bottom, whatever size the window
  // was given to fit the screen.
  int w = 0;
  int h = 0;
  SDL_GetWindowSize(SDL_GL_GetCurrentWindow(), &w, &h);
  down.button.x = w / 4;
  // SDL counts y down from the top: in a window 960 high this is 720, which the input must report
  // as 240.
  down.button.y = h - h / 4;
  SDL_PushEvent(&down);
  SDL_Event escape{};
  escape.type = SDL_KEYDOWN;
  escape.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
  SDL_PushEvent(&escape);
  driver_->PumpEvents(ctx_->engine());
  ctx_->Frames(1);
  auto* input = ctx_->engine().FindSystem<engine::InputSystem>();
  EXPECT_TRUE(input->mouseHeld());
  // Positions come back in the configured 540 by 960, so 135 and 240 are expected even if the
  // window is smaller. The slack covers rounding to whole window pixels.
  EXPECT_NEAR(input->mousePosition().x, 540.f / 4, 3.f);
  EXPECT_NEAR(input->mousePosition().y, 960.f / 4, 3.f);
  EXPECT_TRUE(input->backKeyDown());
}

TEST_F(WindowedDriverTest, TheScreenSaverFollowsTheNeverSleepSetting) {
  ctx_->engine().set_sleepTimeout(engine::Screen::kNeverSleep);
  driver_->EndFrame(ctx_->engine());
  EXPECT_FALSE(SDL_IsScreenSaverEnabled());
  ctx_->engine().set_sleepTimeout(0);
  driver_->EndFrame(ctx_->engine());
  EXPECT_TRUE(SDL_IsScreenSaverEnabled());
}

TEST_F(WindowedDriverTest, FramesAreDrawnOffScreenAtTheRenderSizeAndTimedOnTheRealClock) {
  ctx_->engine().clock().set_targetFrameRate(50);
  // The first frame has no earlier one to be measured from, so it gets exactly the target step,
  // 0.02 s. The second depends on the machine, so only its sign is checked.
  const double first = driver_->BeginFrame(ctx_->engine());
  EXPECT_DOUBLE_EQ(first, 1.0 / 50);
  ctx_->engine().Step(first);
  driver_->EndFrame(ctx_->engine());
  EXPECT_GT(driver_->BeginFrame(ctx_->engine()), 0.0);
  ASSERT_NE(driver_->renderer(), nullptr);
  EXPECT_TRUE(driver_->renderer()->hasFrame());
  EXPECT_EQ(driver_->renderer()->stats().size, glm::ivec2(540, 960));
}

}  // namespace
