/*
 * Runs stages from the start of play to a win or a loss and checks how walls move, when they are
 * judged and what follows. Walls advance in physics steps and are drawn ahead by the time left
 * over since the last step, so the expected positions here combine both. A judged wall raises
 * currentWall: targets still on it lose the level, none left lets play go on, and the last wall
 * wins. Tests load a level first, then start play and run frames. Levels 1 to 3 have two walls
 * here, level 4 has three walls and two characters.
 */
#include <gtest/gtest.h>

#include <vector>

#include "GameplayWorld.h"
#include "platform/animation/FabrikSolver.h"
#include "platform/assets/Objects.h"
#include "platform/objects/Time.h"
#include "platform/routines/Clock.h"

namespace {

using engine::LogLevel;
using gameplay_testing::GameplayWorld;

// Frames until the stage has judged `count` walls (at most `seconds`).
void RunUntilJudged(GameplayWorld& w, int count, double seconds = 4) {
  // Counts frames at sixty a second, so the default of 4 seconds allows 240. The exact comparison
  // after the loop also fails if one frame judged more walls than asked for. A failure there
  // returns from this helper alone, not from the test.
  for (int i = 0; i < static_cast<int>(seconds * 60) && w.stage()->currentWall < count; ++i) {
    w.Frames(1);
  }
  ASSERT_EQ(w.stage()->currentWall, count);
}

float WallZ(GameplayWorld& w, size_t i) {
  return w.wall(i)->transform().position().z;
}

TEST(StageMovement, WallsStandStillBeforePlayAndThenStartTogether) {
  GameplayWorld w;
  w.LoadLevel(4);
  std::vector<float> start;
  for (size_t i = 0; i < 3; ++i) {
    // The walls are already set to move, so what holds them during the first half second is that
    // play has not started.
    EXPECT_TRUE(w.wall(i)->isMove);
    EXPECT_EQ(w.wall(i)->wallSpeed, 4.f);
    start.push_back(WallZ(w, i));
  }
  w.Run(0.5);
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(WallZ(w, i), start[i]);
  w.Play();
  const engine::Clock& clock = w.ctx().engine().clock();
  // Steps and lag are both read before the run, so that just the change across it counts, whatever
  // the clock had already gathered.
  const int64_t before = w.ctx().engine().fixedStepsCompleted();
  const double lagBefore = clock.fixedStepLag();
  w.Run(0.25);
  // The walls move at their speed: in the physics steps, and drawn ahead by the time since
  // the last step.
  const auto steps = static_cast<double>(w.ctx().engine().fixedStepsCompleted() - before);
  const double stepped = steps * engine::Clock::kFixedDelta;
  // Drawn distance is speed times the whole steps plus the change in leftover time. Over 0.25 s at
  // speed 4 that makes 1 unit, however the steps fall within the run.
  const auto moved = static_cast<float>(4.0 * (stepped + clock.fixedStepLag() - lagBefore));
  EXPECT_NEAR(moved, 1.f, 1e-3f);
  for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(WallZ(w, i), start[i] - moved, 1e-4f) << i;
}

TEST(StageMovement, AWallIsDrawnMovingEveryFrameAtSixtyFramesASecond) {
  GameplayWorld w;
  w.LoadLevel(1);
  w.Play();
  w.Frames(1);
  // At speed 4 this is about 0.067 units. A wall drawn just at its last physics step would move
  // unevenly whenever steps and frames do not line up.
  const float perFrame = w.wall(0)->wallSpeed / 60.f;
  for (int frame = 0; frame < 30; ++frame) {
    const float was = WallZ(w, 0);
    w.Frames(1);
    EXPECT_NEAR(was - WallZ(w, 0), perFrame, 1e-4f) << "frame " << frame;
  }
}

TEST(StageMovement, TheReadyCallHurriesOnlyTheCurrentWall) {
  GameplayWorld w;
  w.LoadLevel(4);
  w.Play();
  w.stage()->OnWallReady();
  EXPECT_EQ(w.wall(0)->wallSpeed, 12.f);
  EXPECT_EQ(w.wall(1)->wallSpeed, 4.f);
  EXPECT_EQ(w.wall(2)->wallSpeed, 4.f);
  // A limit of one second is enough because the wall now runs at 12 instead of 4.
  RunUntilJudged(w, 1, 1);
  EXPECT_EQ(w.wall(1)->wallSpeed, 4.f);
  w.stage()->OnWallReady();
  EXPECT_EQ(w.wall(1)->wallSpeed, 12.f);
  EXPECT_EQ(w.wall(2)->wallSpeed, 4.f);
  RunUntilJudged(w, 3);
  // currentWall is 3 here, one past the last index, so the call has no wall to look up.
  w.stage()->OnWallReady();  // nothing left to hurry
  EXPECT_EQ(w.stage()->currentWall, 3);
}

// A slow phone: a hurried wall covers more than its own depth and the check line's in one frame.
TEST(StageMovement, AHurriedWallIsStillJudgedOnSlowFrames) {
  // At speed 12 these frames stand for 1.2, 2.4 and 4.2 units of travel.
  for (double frame : {0.1, 0.2, 0.35}) {
    GameplayWorld w;
    w.LoadLevel(4);
    w.Play();
    w.stage()->OnWallReady();
    // Keeps the time limit near 4 seconds for each frame length: 40, 20 and 11 steps.
    for (int i = 0; i < static_cast<int>(4 / frame) && w.stage()->currentWall < 1; ++i) {
      w.ctx().engine().Step(frame);
    }
    EXPECT_EQ(w.stage()->currentWall, 1) << "frames of " << frame << " s";
  }
}

TEST(StageMovement, AWallWhoseTargetsWereAllTouchedPassesAndTheShadowMovesOn) {
  GameplayWorld w;
  w.LoadLevel(1);
  // These references turn false once their object is destroyed, which is how the test sees that
  // the first wall is gone; a plain pointer would be left dangling.
  engine::Ref<engine::GameObject> first = w.stage()->walls[0];
  engine::Ref<engine::GameObject> second = w.stage()->walls[1];
  EXPECT_EQ(w.shadow(0)->transform().parent(), &first->transform());
  EXPECT_NEAR(w.shadow(0)->transform().position().z, 3.5f, 1e-4f);
  w.Play();
  // The hands go through the targets before the wall reaches the check line.
  w.Run(1.0);
  // The targets vanish when touched, while the wall is still on its way. By the time it is judged
  // there is nothing left on it to fail.
  EXPECT_EQ(w.stage()->currentWall, 0);
  EXPECT_TRUE(first->GetComponentsInChildren<WallHitbox>().empty());
  RunUntilJudged(w, 1);
  EXPECT_TRUE(w.game->IsGameplay);
  EXPECT_TRUE(w.HitMarkers().empty());
  w.Frames(1);
  EXPECT_FALSE(first);
  ASSERT_TRUE(second);
  PlayerShadow* shadow = w.shadow(0);
  EXPECT_EQ(shadow->transform().parent(), &second->transform());
  EXPECT_TRUE(shadow->gameObject().activeSelf());
  glm::vec3 at = shadow->transform().position();
  EXPECT_NEAR(at.x, w.player(0)->transform().position().x, 1e-4f);
  EXPECT_NEAR(at.y, 0.f, 1e-4f);
  // The shadow stands 0.5 in front of its new wall, on the side the wall is moving towards.
  EXPECT_NEAR(at.z, second->transform().position().z - 0.5f, 1e-4f);
  // The screen is refreshed for the next wall: the ready button hides and comes back later.
  EXPECT_EQ(w.ready->transform().localScale(), glm::vec3(0.f));
  EXPECT_EQ(w.hud->level->text, "LEVEL 1");
}

TEST(StageMovement, TwoUntouchedTargetsShowTwoHitMarkersAndLoseOnce) {
  GameplayWorld w;
  w.LoadLevel(2);
  w.Play();
  std::vector<engine::Ref<WallHitbox>> targets;
  for (WallHitbox* h : w.stage()->walls[0]->GetComponentsInChildren<WallHitbox>()) {
    targets.emplace_back(h);
  }
  ASSERT_EQ(targets.size(), 2u);
  std::vector<glm::vec3> lastSeen(2);
  const float speed = w.wall(0)->wallSpeed;
  int64_t stepsBefore = 0;
  double drawnAhead = 0;
  // Places and clock are saved before each frame, so after the loop they describe the frame before
  // the judging. The frame count keeps the loop from running on if no wall is judged.
  while (w.stage()->currentWall == 0 && w.ctx().engine().clock().frameCount() < 400) {
    for (size_t i = 0; i < 2; ++i) lastSeen[i] = targets[i]->transform().position();
    stepsBefore = w.ctx().engine().fixedStepsCompleted();
    drawnAhead = w.ctx().engine().clock().fixedStepLag();
    w.Frames(1);
  }
  ASSERT_EQ(w.stage()->currentWall, 1);
  // The wall was judged in the one physics step of that frame, after that step's move from
  // the last step's place (the frame before drew it ahead of that place).
  ASSERT_EQ(w.ctx().engine().fixedStepsCompleted() - stepsBefore, 1);
  // The saved places were already drawn ahead by drawnAhead, so just the rest of one fixed step
  // separates them from where the wall was judged. Subtracting a whole step would count that part
  // twice.
  const auto judgedMove = static_cast<float>(engine::Clock::kFixedDelta - drawnAhead);
  for (glm::vec3& at : lastSeen) at.z -= speed * judgedMove;
  EXPECT_FALSE(w.game->IsGameplay);
  std::vector<engine::GameObject*> markers = w.HitMarkers();
  ASSERT_EQ(markers.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    glm::vec3 expected = w.ScreenOf(lastSeen[i]);
    glm::vec3 shown = markers[i]->transform().position();
    EXPECT_NEAR(shown.x, expected.x, 0.05f);
    EXPECT_NEAR(shown.y, expected.y, 0.05f);
  }
  // Play has stopped: the next wall stays where it is and no further marker appears.
  float next = WallZ(w, 1);
  // Longer than the one second a hit marker lives, so the first two must be gone and a later one
  // would show up.
  w.Run(1.2);
  EXPECT_EQ(WallZ(w, 1), next);
  EXPECT_EQ(w.ui->currState, UISTATE::LOSE);
  EXPECT_TRUE(w.HitMarkers().empty());
  EXPECT_FALSE(w.game->IsVictory);
  // A loss keeps the stored level.
  EXPECT_EQ(w.game->Level(), 2);
}

// Level 2 loses at its first wall when the targets are untouched, as the test above shows. With
// the check off the same walls pass and the last one wins; currentWall still counts them, so
// RunUntilJudged works here too.
TEST(StageMovement, WithThePoseCheckOffWallsAreNeverJudged) {
  GameplayWorld w;
  w.game->isCheckForGoodPose = false;
  w.LoadLevel(2);
  w.Play();
  RunUntilJudged(w, 1);
  EXPECT_TRUE(w.game->IsGameplay);
  EXPECT_TRUE(w.HitMarkers().empty());
  RunUntilJudged(w, 2);
  EXPECT_TRUE(w.game->IsVictory);
}

TEST(StageMovement, TheLastWallWinsOnceAndEveryCharacterCelebratesTheFirstWithConfetti) {
  GameplayWorld w;
  w.LoadLevel(4);
  w.Play();
  RunUntilJudged(w, 3);
  EXPECT_TRUE(w.game->IsVictory);
  // Turned away on purpose. Otherwise the later check for zero angles would pass even if the
  // celebration did not turn them back.
  for (size_t i = 0; i < 2; ++i) w.player(i)->transform().set_eulerAngles({0, 30, 0});
  EXPECT_FALSE(w.game->IsGameplay);
  for (size_t i = 0; i < 2; ++i) {
    // The win first switches off the solvers and the animator; the animator is back on by the time
    // 0.35 s have run.
    PlayerMovement* p = w.player(i);
    EXPECT_FALSE(p->sweatParticle->activeSelf()) << i;
    for (const auto& solver : p->chainSolver) EXPECT_FALSE(solver->enabled()) << i;
    EXPECT_FALSE(p->anim->enabled()) << i;
  }
  EXPECT_EQ(w.Played(SFX::CONFETTI), 1);

  w.Run(0.35);
  for (size_t i = 0; i < 2; ++i) {
    PlayerMovement* p = w.player(i);
    EXPECT_TRUE(p->anim->enabled()) << i;
    EXPECT_NEAR(glm::length(p->transform().eulerAngles()), 0.f, 1e-3f) << i;
  }
  int cannons = 0;
  int explosions = 0;
  engine::GameObject& root = w.level()->gameObject();
  for (size_t i = 0; i < root.childCount(); ++i) {
    // A comparison adds 1 or 0, so this counts the direct children by name. Two characters with
    // just one explosion between them shows that the second does not get its own.
    cannons += root.child(i)->name() == "ConfettiCannon";
    explosions += root.child(i)->name() == "ConfettiExplosion";
  }
  EXPECT_EQ(cannons, 2);
  EXPECT_EQ(explosions, 1);
  glm::vec3 first = w.player(0)->transform().position();
  engine::GameObject* up = root.Find("ConfettiExplosion");
  ASSERT_NE(up, nullptr);
  EXPECT_NEAR(glm::distance(up->transform().position(), first + glm::vec3(0, 3, 0)), 0.f, 1e-4f);

  w.Run(0.8);
  EXPECT_EQ(w.ui->currState, UISTATE::WIN);
  // The win raises the stored level from 4 to 5.
  EXPECT_EQ(w.game->Level(), 5);
}

// Entering the check once more must leave currentWall at 2; raising it further would put it beyond
// the number of walls.
TEST(StageMovement, ASecondEntryAfterTheLastWallIsIgnoredWithAWarning) {
  GameplayWorld w;
  w.LoadLevel(1);
  w.Play();
  RunUntilJudged(w, 2);
  ASSERT_TRUE(w.game->IsVictory);
  w.stage()->OnWallPoseCheck();
  EXPECT_EQ(w.log().Count(LogLevel::Warning,
                          "wall check entered with every wall already judged (2 of 2); ignored"),
            1);
  EXPECT_EQ(w.stage()->currentWall, 2);
  w.Run(0.1);
}

TEST(StageMovement, AfterAWallHitTheLastArrivalNeitherWinsNorCelebrates) {
  GameplayWorld w;
  w.LoadLevel(3);
  w.Play();
  // Here the wall itself strikes the character. The loop stops at 120 frames, about 2 seconds.
  for (int i = 0; i < 120 && !w.player(0)->isDead; ++i) w.Frames(1);
  ASSERT_TRUE(w.player(0)->isDead);
  // The walls have frozen; let them arrive anyway.
  w.stage()->OnWallPoseCheck();
  // The count still goes up to 2, the number of walls, but a dead character keeps that from
  // becoming a victory.
  w.stage()->OnWallPoseCheck();
  EXPECT_EQ(w.stage()->currentWall, 2);
  EXPECT_FALSE(w.game->IsVictory);
  w.Run(0.5);
  EXPECT_FALSE(w.player(0)->anim->enabled());
  EXPECT_TRUE(w.player(0)->sweatParticle->activeSelf());
}

}  // namespace
