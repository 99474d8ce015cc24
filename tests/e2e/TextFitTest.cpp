/*
 * Checks at several phone sizes that the texts of the menu and of the win screen stay inside their
 * boxes and on the screen. Start builds a new app of the parameter's size, RunUntilShown ticks it
 * until the wanted screen is up, and ExpectTextsFit compares each text's ink with its box in the
 * JSON dump. The menu is checked without the autoplayer, which would leave it; the win screen
 * needs a second start with it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "HeadlessOptions.h"
#include "app/Dump.h"
#include "app/GameApp.h"
#include "flow/UIManager.h"
#include "platform/assets/Objects.h"
#include "platform/objects/Engine.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

struct Screen {
  int width;
  int height;
};

// Portrait phones from 4:3 to 21:9.
const Screen kScreens[] = {{540, 960}, {540, 1170}, {600, 800}, {540, 1260}};

class TextFitTest : public ::testing::TestWithParam<Screen> {
 protected:
  void SetUp() override { Start(false); }
  void Start(bool autoplay) {
    // The app goes before its folder is emptied. Each Start therefore begins with no saved
    // progress, even the second one within a test.
    app_.reset();
    dir_ = fs::temp_directory_path() /
           ("posewall-textfit-" + std::to_string(GetParam().width) + "x" +
            std::to_string(GetParam().height) + "-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    Options options = HeadlessOptions(dir_);
    options.autoplay = autoplay;
    options.width = GetParam().width;
    options.height = GetParam().height;
    app_ = std::make_unique<GameApp>(options);
    std::string error;
    ASSERT_TRUE(app_->Init(error)) << error;
  }
  void TearDown() override {
    app_.reset();
    fs::remove_all(dir_);
  }

  // Frames until the screen shows; false on time-out.
  bool RunUntilShown(engine::Ref<engine::GameObject> UIManager::*screen, double seconds) {
    engine::Engine& engine = app_->engine();
    const double end = engine.clock().realtimeSinceStartup() + seconds;
    while (engine.clock().realtimeSinceStartup() < end) {
      // Looked up on each pass, since the manager may not exist yet in the first frames.
      UIManager* ui = engine::FindObjectOfType<UIManager>();
      const engine::GameObject* shown = ui ? (ui->*screen).get() : nullptr;
      const engine::GameObject* loading = ui ? ui->loadingScreen.get() : nullptr;
      if (shown && shown->activeInHierarchy() && !(loading && loading->activeInHierarchy())) {
        return true;
      }
      app_->Tick();
    }
    return false;
  }

  // Every text's ink lies inside its own box and inside the screen.
  void ExpectTextsFit(const char* moment) {
    // Panels done growing; the autoplayer takes longer than this to press on.
    for (int settle = 0; settle < 30; ++settle) app_->Tick();
    const json dump = BuildDump(app_->engine());
    const Screen screen = GetParam();
    int texts = 0;
    for (const json& w : dump["widgets"]) {
      if (w["kind"] != "text") continue;
      ASSERT_TRUE(w.contains("ink")) << w.dump();
      ++texts;
      // Both are x, y, width, height, with y growing upwards. One pixel of slack is allowed at the
      // box: a box at x 100 that is 200 wide accepts ink from 99 to 301.
      const auto& r = w["rect"];
      const auto& ink = w["ink"];
      const float x = ink[0], y = ink[1], wide = ink[2], tall = ink[3];
      const float rx = r[0], ry = r[1], rw = r[2], rh = r[3];
      const std::string what = std::string(moment) + " " + w["path"].get<std::string>() + " \"" +
                               w["text"].get<std::string>() + "\"";
      // Written as a negated comparison so that a size that is not a number is skipped as well.
      if (!(rw > 0.f) || !(rh > 0.f)) continue;  // shrunk to nothing by its animation
      EXPECT_GT(wide, 0.f) << what;
      EXPECT_GE(x, rx - 1.f) << what << " runs out of its box on the left";
      EXPECT_LE(x + wide, rx + rw + 1.f) << what << " runs out of its box on the right";
      EXPECT_GE(y, ry - 1.f) << what << " runs out of its box below";
      EXPECT_LE(y + tall, ry + rh + 1.f) << what << " runs out of its box above";
      EXPECT_GE(x, -0.5f) << what << " runs off the screen";
      EXPECT_LE(x + wide, static_cast<float>(screen.width) + 0.5f) << what << " off the screen";
      EXPECT_GE(y, -0.5f) << what << " runs off the screen";
      EXPECT_LE(y + tall, static_cast<float>(screen.height) + 0.5f) << what << " off the screen";
    }
    // Guards against passing on an empty dump. Texts skipped for an empty box are counted too.
    EXPECT_GE(texts, 3) << moment;
  }

  fs::path dir_;
  std::unique_ptr<GameApp> app_;
};

TEST_P(TextFitTest, MenuAndWinTextsStayInTheirBoxesAndOnTheScreen) {
  // Past the loading screen's own waits, with no one pressing PLAY.
  for (int frame = 0; frame < 60 * 4; ++frame) app_->Tick();
  ASSERT_TRUE(RunUntilShown(&UIManager::mainMenu, 1.0));
  ExpectTextsFit("menu");
  Start(true);
  // A failed ASSERT in Start returns only from Start, so the test must not go on with an app that
  // did not initialise.
  if (HasFatalFailure()) return;
  for (int frame = 0; frame < 60 * 4; ++frame) app_->Tick();
  ASSERT_TRUE(RunUntilShown(&UIManager::win, 30.0));
  ExpectTextsFit("win");
}

INSTANTIATE_TEST_SUITE_P(Phones, TextFitTest, ::testing::ValuesIn(kScreens),
                         [](const ::testing::TestParamInfo<Screen>& param) {
                           // Names each case by its size, such as 540x960.
                           return std::to_string(param.param.width) + "x" +
                                  std::to_string(param.param.height);
                         });

}  // namespace
