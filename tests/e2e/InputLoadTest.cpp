/*
 * Pelts the headless game with seeded random touches and back keys, then checks that the
 * autoplayer can still bring a level to its end. The fixture owns one GameApp and its data folder:
 * Launch replaces the app but keeps the folder, and Frame lets the autoplayer act before the
 * engine steps. When the noise makes the game quit, the test launches it again and goes on with
 * the same random sequence.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "HeadlessOptions.h"
#include "app/Dump.h"
#include "app/GameApp.h"
#include "core/GameManager.h"
#include "flow/UIManager.h"
#include "flow/UISTATE.h"
#include "platform/assets/Objects.h"
#include "platform/input/InputSystem.h"
#include "platform/objects/Engine.h"

namespace {

namespace fs = std::filesystem;
using engine::PointerEvent;

constexpr int kRandomEvents = 10000;
// At 5 events a frame, the 10000 events are spread over 2000 frames.
constexpr int kEventsPerFrame = 5;
constexpr int kFingers = 3;
// Game time the autoplayer has, once the noise stops, to finish a level.
constexpr int kRecoveryFrames = 300 * 60;

class InputLoad : public ::testing::TestWithParam<uint32_t> {
 protected:
  void SetUp() override {
    dir_ = fs::path(::testing::TempDir()) / ("posewall_input_load_" + std::to_string(GetParam()));
    fs::remove_all(dir_);
  }
  void TearDown() override {
    app_.reset();
    fs::remove_all(dir_);
  }

  // A fresh run on the same data folder, as when the player starts the game again.
  void Launch() {
    // The old app must be gone before the new one is built on the same folder; assigning to app_
    // alone would build the new one first.
    app_.reset();
    Options options = HeadlessOptions(dir_, GetParam());
    options.autoplay = true;
    app_ = std::make_unique<GameApp>(options);
    std::string error;
    ASSERT_TRUE(app_->Init(error)) << error;
  }

  void Frame() {
    app_->autoplayer()->Tick();
    app_->engine().StepVirtual();
  }

  fs::path dir_;
  std::unique_ptr<GameApp> app_;
};

TEST_P(InputLoad, RandomTouchesAndKeysNeitherCrashNorWedgeTheGame) {
  Launch();
  std::mt19937 random(GetParam());
  const int width = app_->engine().screenWidth();
  const int height = app_->engine().screenHeight();
  // The range reaches 50 pixels past each edge, so some touches land off the screen.
  std::uniform_real_distribution<float> x(-50.f, width + 50.f);
  std::uniform_real_distribution<float> y(-50.f, height + 50.f);
  std::uniform_int_distribution<int> finger(0, kFingers - 1);
  std::uniform_int_distribution<int> kind(0, 99);

  int relaunches = 0;
  int backs = 0;
  for (int sent = 0; sent < kRandomEvents;) {
    // Looked up again each frame, since Launch replaces the engine and its systems.
    auto* input = app_->engine().FindSystem<engine::InputSystem>();
    ASSERT_NE(input, nullptr);
    for (int i = 0; i < kEventsPerFrame; ++i, ++sent) {
      // Of the values 0 to 99, 0-2 press back, 3-24 put a finger down, 25-49 lift one and 50-99
      // move one. The finger is drawn separately, so an Up or a Move may come for a finger that is
      // not down.
      int k = kind(random);
      if (k < 3) {
        input->InjectBack();
        ++backs;
      } else {
        PointerEvent::Kind pointer = k < 25   ? PointerEvent::Kind::Down
                                     : k < 50 ? PointerEvent::Kind::Up
                                              : PointerEvent::Kind::Move;
        input->Inject({pointer, finger(random), x(random), y(random)});
      }
    }
    Frame();
    // Leaving from the menu's dialog is a choice random touches can make: start again.
    if (app_->engine().quitRequested()) {
      ++relaunches;
      Launch();
    }
  }
  // The noise stops; every finger it left down is lifted, as a screen reports.
  if (auto* input = app_->engine().FindSystem<engine::InputSystem>()) {
    for (int f = 0; f < kFingers; ++f) input->Inject({PointerEvent::Kind::Up, f, -10.f, -10.f});
  }
  ::testing::Test::RecordProperty("relaunches", relaunches);
  ::testing::Test::RecordProperty("back_keys", backs);

  // This reference points into the current app, so nothing below may call Launch.
  const Autoplayer& player = *app_->autoplayer();
  const int endsBefore = player.wins() + player.losses();
  bool playable = false;
  bool ended = false;
  int frames = 0;
  for (; frames < kRecoveryFrames && !ended; ++frames) {
    Frame();
    ASSERT_FALSE(app_->engine().quitRequested()) << "the autoplayer left the game";
    auto* ui = engine::FindObjectOfType<UIManager>();
    ASSERT_NE(ui, nullptr);
    // Once a playable screen has been seen, playable stays true; only from then on does a newly
    // won or lost level end the loop.
    playable = playable || ui->currState == UISTATE::MENU || ui->currState == UISTATE::INGAME;
    ended = playable && player.wins() + player.losses() > endsBefore;
  }
  auto* ui = engine::FindObjectOfType<UIManager>();
  EXPECT_TRUE(playable) << "the screens stayed in " << UIStateName(ui->currState);
  EXPECT_TRUE(ended) << "no level was won or lost in " << kRecoveryFrames / 60
                     << " s after the noise stopped; the state:\n"
                     << BuildDump(app_->engine()).dump(1).substr(0, 6000);
  ::testing::Test::RecordProperty("recovery_frames", frames);
}

INSTANTIATE_TEST_SUITE_P(Seeds, InputLoad, ::testing::Values(1u, 29u, 135u, 2024u, 977331u));

}  // namespace
