/*
 * Runs the autoplayed game at 540 by 960 and judges what is on screen from the JSON that BuildDump
 * makes. One test checks that the hero's handles keep clear of each other and of the face in a
 * crouch; the other checks when "Perfect!" appears as a wall passes. Both drive the app through
 * RunUntil and reach the live objects through game(), stage() and hero(), which look them up
 * afresh on each call.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "HeadlessOptions.h"
#include "app/Autoplayer.h"
#include "app/Dump.h"
#include "app/GameApp.h"
#include "core/GameManager.h"
#include "core/LevelController.h"
#include "gameplay/PlayerMovement.h"
#include "gameplay/PointMovement.h"
#include "gameplay/StageMovement.h"
#include "platform/assets/Objects.h"
#include "platform/objects/Engine.h"
#include "platform/objects/GameObject.h"
#include "platform/objects/Transform.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The whole game, headless and autoplayed, at a phone's size.
class LookTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::path(::testing::TempDir()) /
           ("look_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir_);
  }
  void TearDown() override {
    app_.reset();
    fs::remove_all(dir_);
  }
  // Keeps the data folder, so a second Start in one test reads what the first run saved; SetUp is
  // what empties it.
  void Start() {
    app_.reset();
    Options options = HeadlessOptions(dir_);
    options.autoplay = true;
    options.width = 540;
    options.height = 960;
    app_ = std::make_unique<GameApp>(options);
    std::string error;
    ASSERT_TRUE(app_->Init(error)) << error;
  }
  GameManager* game() { return engine::FindObjectOfType<GameManager>(); }
  // Gives null while the game manager or its level does not exist yet, so it can be called during
  // start-up.
  StageMovement* stage() {
    LevelController* level = game() ? game()->levelController() : nullptr;
    return level ? level->stageMovement.get() : nullptr;
  }
  PlayerMovement* hero() {
    LevelController* level = game() ? game()->levelController() : nullptr;
    return level && !level->playerMovements.empty() ? level->playerMovements[0].get() : nullptr;
  }
  // Tests the condition before each tick and once after the last, so a condition met by the final
  // tick still counts.
  template <class Done>
  bool RunUntil(Done done, int frames) {
    for (int i = 0; i < frames; ++i) {
      if (done()) return true;
      app_->Tick();
    }
    return done();
  }
  // Whether the dump shows a text with these words.
  bool Shows(const json& dump, const std::string& words) {
    for (const json& w : dump["widgets"]) {
      if (w["kind"] == "text" && w["text"] == words) return true;
    }
    return false;
  }

  fs::path dir_;
  std::unique_ptr<GameApp> app_;
};

// Takes two rects as x, y, width, height. The widths serve as diameters, with half a pixel of
// slack: rings 40 and 60 wide are apart when their centres are at least 49.5 pixels from each
// other.
bool Apart(const json& a, const json& b) {
  const float ax = a[0], ay = a[1], aw = a[2], ah = a[3];
  const float bx = b[0], by = b[1], bw = b[2], bh = b[3];
  // Rings are round: apart when their circles are, the boxes' corners aside.
  const float dx = (ax + aw / 2) - (bx + bw / 2);
  const float dy = (ay + ah / 2) - (by + bh / 2);
  return std::sqrt(dx * dx + dy * dy) >= (aw + bw) / 2 - 0.5f;
}

TEST_F(LookTest, InACrouchNoHandleHidesAnotherOrTheFace) {
  // Stage five opens with a crouch.
  Start();
  ASSERT_TRUE(RunUntil([&] { return game() && game()->levelController(); }, 600));
  // The level is set in the first run and picked up by the second, which opens at stage five from
  // the same folder.
  game()->set_Level(5);
  Start();
  // A failed ASSERT inside Start leaves only Start, so the test has to stop itself here.
  if (HasFatalFailure()) return;
  ASSERT_TRUE(RunUntil([&] { return game() && game()->stageNumber() == 5 && game()->IsGameplay; },
                       60 * 60));
  int crouched = 0;
  for (int frame = 0; frame < 60 * 20 && stage()->currentWall == 0; ++frame) {
    app_->Tick();
    PlayerMovement* p = hero();
    // The hero counts as crouched while the bone of point 9 is below -0.3 in height.
    const bool low = p && p->movingPoints[9]->boneObject->transform().position().y < -0.3f;
    // Dumps are taken only on frames divisible by 5, so crouched counts samples, not frames.
    if (!low || frame % 5 != 0) continue;
    ++crouched;
    const json dump = BuildDump(app_->engine());
    const json& character = dump["game"]["characters"][0];
    ASSERT_TRUE(character.contains("face"));
    const json& handles = character["handles"];
    ASSERT_GE(handles.size(), 6u);
    for (size_t i = 0; i < handles.size(); ++i) {
      const std::string a = handles[i]["point"];
      EXPECT_TRUE(Apart(handles[i]["rect"], character["face"])) << a << " on the face";
      for (size_t j = i + 1; j < handles.size(); ++j) {
        EXPECT_TRUE(Apart(handles[i]["rect"], handles[j]["rect"]))
            << a << " and " << handles[j]["point"].get<std::string>() << " overlap at frame "
            << frame;
      }
    }
  }
  // Without this, a run with no crouch would pass having compared nothing.
  EXPECT_GE(crouched, 5) << "the hero never crouched for the first wall";
  EXPECT_EQ(app_->autoplayer()->losses(), 0);
}

struct PraiseCase {
  const char* name;
  // Moves the first wall's raised-hand target this far behind the wall, out of the body's way.
  float targetBehind;
  bool judged;
  bool perfect;
};

// LookTest is already a gtest Test, so the parameter comes from WithParamInterface; TestWithParam
// would bring in a second Test base.
class PraiseTest : public LookTest, public ::testing::WithParamInterface<PraiseCase> {};

TEST_P(PraiseTest, PerfectShowsWhenAWallPassesWithEveryTargetFilled) {
  const PraiseCase& c = GetParam();
  Start();
  ASSERT_TRUE(RunUntil([&] { return game() && game()->IsGameplay; }, 60 * 60));
  game()->isCheckForGoodPose = c.judged;
  engine::GameObject* wall = stage()->walls[0].get();
  // A missing wall also ends up as a null target, so the one assertion below covers both.
  engine::GameObject* target = wall ? wall->Find("TargetHandR") : nullptr;
  ASSERT_NE(target, nullptr);
  // Points from the hero towards the wall along z. With the wall at z 10 and the hero at 0 it is
  // 1, and an offset of 1.5 moves the target to a z greater by 1.5, farther from the hero.
  const float away = wall->transform().position().z > hero()->transform().position().z ? 1 : -1;
  target->transform().set_position(target->transform().position() +
                                   glm::vec3(0.f, 0.f, away * c.targetBehind));
  ASSERT_TRUE(RunUntil([&] { return stage()->currentWall >= 1; }, 60 * 30));
  ASSERT_TRUE(game()->IsGameplay || game()->IsVictory) << "the wall did not pass";
  bool shown = false;
  // Looks before it ticks, so the frame on which the wall passed is examined too. When no praise
  // is due, all 20 frames are searched.
  for (int frame = 0; frame < 20 && !shown; ++frame) {
    shown = Shows(BuildDump(app_->engine()), "Perfect!");
    app_->Tick();
  }
  EXPECT_EQ(shown, c.perfect);
  // It goes again before the next wall comes.
  app_->Tick();
  // A condition that is never true turns RunUntil into a plain run of 60 frames.
  RunUntil([] { return false; }, 60);
  EXPECT_FALSE(Shows(BuildDump(app_->engine()), "Perfect!"));
}

const PraiseCase kPraise[] = {
    {"EveryTargetFilled", 0.f, true, true},
    {"ATargetLeftOnAnUnjudgedWall", 1.5f, false, false},
};

INSTANTIATE_TEST_SUITE_P(Walls, PraiseTest, ::testing::ValuesIn(kPraise),
                         [](const ::testing::TestParamInfo<PraiseCase>& p) {
                           return p.param.name;
                         });

}  // namespace
