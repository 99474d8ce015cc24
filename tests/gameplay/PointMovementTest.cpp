/*
 * Drives a character's drag points with a simulated finger, then compares the point, its bone, its
 * screen marker and the player's held flags. The fixture loads stage 1, stops both walls and turns
 * world positions into pixels, so a test can name its goals in world space. Its helpers run frames
 * after a press, move or release, and the checks read the state those frames leave behind. Tests
 * that need a release in the same frame as the last move build their own world and place the
 * frames by hand.
 */
#include <gtest/gtest.h>

#include "GameplayWorld.h"
#include "gameplay/HandleGrip.h"
#include "platform/animation/FabrikSolver.h"
#include "platform/objects/Engine.h"
#include "platform/objects/Time.h"
#include "platform/ui/Image.h"
#include "platform/ui/PointerEventData.h"

namespace {

using gameplay_testing::GameplayWorld;

// ScreenOf returns the depth from the camera in z, so it has to be dropped before distances are
// measured in pixels.
glm::vec2 Flat(const glm::vec3& v) {
  return {v.x, v.y};
}

// Needs a loaded level with at least two walls. A wall left moving would reach the character in
// the longer tests and be judged in the middle of a drag.
void HoldWallsBack(GameplayWorld& world) {
  world.wall(0)->isMove = false;
  world.wall(1)->isMove = false;
}

// The point's ring on the HUD takes the finger, as the game's handles do.
void GripByRing(PointMovement& point) {
  engine::Image* ring = point.boneImage.get();
  // A fatal assertion in a helper returns from the helper alone; the calling test carries on
  // without a grip on the ring.
  ASSERT_NE(ring, nullptr);
  ring->raycastTarget = true;
  ring->gameObject().AddComponent<HandleGrip>();
}

// Stage 1 with its walls held back, so the pose can be worked on at leisure.
class PointMovementTest : public ::testing::Test {
 protected:
  // The level has to be loaded before its walls and player can be looked up. Play is left to the
  // tests, because one of them checks what a press does before it starts.
  PointMovementTest() {
    w.LoadLevel(1);
    HoldWallsBack(w);
    player = w.player(0);
  }
  PointMovement* P(int i) { return w.point(0, i); }
  glm::vec3 At(int i) { return P(i)->transform().position(); }
  glm::vec3 Bone(int i) { return P(i)->boneObject->transform().position(); }
  glm::vec2 Screen(const glm::vec3& world) { return Flat(w.ScreenOf(world)); }
  void Press(const glm::vec3& world) {
    w.Press(Screen(world));
    w.Frames(1);
  }
  // The pixel is worked out once, before the frames run, and the finger then rests there. A pixel
  // carries no depth, so a goal can be reached exactly just when it lies in the plane the point is
  // dragged in.
  void DragTo(const glm::vec3& world, int frames = 2) {
    w.Move(Screen(world));
    w.Frames(frames);
  }
  void DragToPixel(glm::vec2 pixel, int frames = 2) {
    w.Move(pixel);
    w.Frames(frames);
  }
  void ReleaseAt(const glm::vec3& world) {
    w.Release(Screen(world));
    w.Frames(1);
  }

  GameplayWorld w;
  // Points into the level that w holds; the fixture does not own it.
  PlayerMovement* player = nullptr;
};

// Holding the point lengthens its IK chain from 1 to 2 and stops it following the bone. The
// release undoes both, so the point ends on the bone even if the limb fell slightly short of the
// goal.
TEST_F(PointMovementTest, ADragMovesThePointAtItsDepthTheLimbFollowsAndReleaseSnapsBack) {
  w.Play();
  PointMovement* hand = P(0);
  Press(At(0));
  EXPECT_FALSE(hand->isFollowBone);
  EXPECT_TRUE(player->isMoving);
  EXPECT_EQ(hand->chainSolver->chainLength, 2);
  EXPECT_NEAR(hand->zCoord, 6.f, 1e-3f);

  // A z of 0 is 6 units from the camera, the depth taken at the press, so the point can land on
  // this goal within 0.001.
  const glm::vec3 goal(0.5f, 1.95f, 0.f);
  DragTo(goal);
  EXPECT_NEAR(glm::distance(At(0), goal), 0.f, 1e-3f);
  EXPECT_NEAR(w.ScreenOf(At(0)).z, hand->zCoord, 1e-3f);
  // The bone gets a looser tolerance than the point, 0.02 against 0.001, because the solver
  // approaches its target in iterations.
  EXPECT_NEAR(glm::distance(Bone(0), goal), 0.f, 0.02f) << "the IK pulls the hand to the point";
  EXPECT_NEAR(glm::distance(Flat(w.markers[0]->transform().position()), Screen(At(0))), 0.f, 0.05f);

  ReleaseAt(goal);
  EXPECT_TRUE(hand->isFollowBone);
  EXPECT_FALSE(player->isMoving);
  EXPECT_EQ(hand->chainSolver->chainLength, 1);
  EXPECT_NEAR(glm::distance(At(0), Bone(0)), 0.f, 1e-3f);
  EXPECT_NEAR(glm::distance(Flat(w.markers[0]->transform().position()), Screen(At(0))), 0.f, 0.05f);
}

// A finger height in pixels, the height at which the hips should stop, and whether the held-low
// flag should still be set there.
struct BodyCase {
  float pixelY;
  float hipsY;
  bool low;
};

// The press sets isMovingAll, and the height reached then decides whether it stays. Pixel 0 takes
// the hips down to -0.8 and keeps the flag; pixel 1920 takes them up to 1 and clears it. Sideways
// the hips stay at the player's x.
TEST_F(PointMovementTest, TheWholeBodyPointMovesTheBodyRootBetweenItsLimits) {
  const BodyCase cases[] = {{0.f, -0.8f, true}, {1920.f, 1.f, false}};
  w.Play();
  const glm::vec3 rest = At(9);
  for (const BodyCase& c : cases) {
    Press(rest);
    EXPECT_TRUE(player->isMovingAll);
    DragToPixel({Screen(rest).x, c.pixelY});
    glm::vec3 hips = Bone(9);
    EXPECT_NEAR(hips.x, player->transform().position().x, 1e-4f);
    EXPECT_NEAR(hips.y, c.hipsY, 1e-4f);
    EXPECT_NEAR(hips.z, 0.f, 1e-4f);
    EXPECT_EQ(player->isMovingAll, c.low);
    EXPECT_EQ(At(9), rest) << "the point itself stays during its drag";
    // Back to standing before the release, so the next press finds the point where it was.
    DragTo(rest);
    ReleaseAt(rest);
    EXPECT_FALSE(player->isMovingAll);
    // After the release this point rests on moveAllBoneObject, not on boneObject as the limb
    // points do.
    EXPECT_NEAR(glm::distance(At(9), P(9)->moveAllBoneObject->transform().position()), 0.f, 1e-4f);
  }
}

// Hips exactly at kLowBody neither set nor clear the flag, so it is tried from both sides: once
// already cleared, once still set by the press. Lowering heightLimit to the mark while the finger
// is at the top makes the hips stop precisely there.
TEST_F(PointMovementTest, AtExactlyTheLowMarkTheHeldLowFlagKeepsItsValue) {
  w.Play();
  PointMovement* body = P(9);
  const glm::vec3 rest = At(9);
  Press(rest);
  DragToPixel({Screen(rest).x, 1920.f});  // high: no longer held low
  ASSERT_FALSE(player->isMovingAll);
  body->heightLimit = PointMovement::kLowBody;
  // The finger has not moved since the drag, so the new limit alone brings the hips down.
  w.Frames(2);
  EXPECT_NEAR(Bone(9).y, PointMovement::kLowBody, 1e-6f);
  EXPECT_FALSE(player->isMovingAll);
  ReleaseAt(rest);

  body->heightLimit = 1.f;
  Press(At(9));  // the press sets it
  // Lowered before the finger goes up. With the limit still at 1 the hips would pass the mark and
  // clear the flag, and the check below would no longer start from a set one.
  body->heightLimit = PointMovement::kLowBody;
  DragToPixel({Screen(rest).x, 1920.f});
  EXPECT_NEAR(Bone(9).y, PointMovement::kLowBody, 1e-6f);
  EXPECT_TRUE(player->isMovingAll);
}

TEST_F(PointMovementTest, TheShadowFollowsAWholeBodyDragSidewaysByTheGrabOffset) {
  w.Play();
  PointMovement* body = P(9);
  PlayerShadow* shadow = w.shadow(0);
  body->playerShadow = shadow;
  const glm::vec3 rest = At(9);
  // Grab the point 0.1 to the right of its centre.
  Press(rest + glm::vec3(0.1f, 0.f, 0.f));
  // The offset runs from the finger to the point: a finger 0.1 to the right gives -0.1.
  ASSERT_NEAR(body->offset.x, -0.1f, 1e-3f);
  // Read after the frame inside Press, so that just the three frames of the drag count towards the
  // shift.
  const float startX = shadow->transform().position().x;
  const float shadowZ = shadow->transform().position().z;
  DragToPixel(Screen(rest + glm::vec3(0.1f, -0.4f, 0.f)), 3);
  // The sideways offset is added again in each frame: three frames at -0.1 move the shadow by
  // -0.3. The factor 3 has to match the frame count passed to DragToPixel.
  EXPECT_NEAR(shadow->transform().position().x, startX - 3 * 0.1f, 1e-3f);
  EXPECT_NEAR(shadow->transform().position().z, shadowZ, 1e-4f);
  EXPECT_EQ(body->offset.z, 0.f);
  // Height does not add up over frames as x does; it is set from the current offset on a base of
  // 0.6.
  EXPECT_NEAR(shadow->transform().position().y, 0.6f + body->offset.y, 1e-3f);
  // The shadow's bones stay under the character.
  EXPECT_NEAR(shadow->bones[1]->position().x, player->current[1]->position().x, 1e-4f);
}

struct MinYCase {
  float minY;
  float localY;
};

// Both drags aim at y -0.3. A minY of 0.5 lifts the point to 0.5, while a minY of 0 lets it go
// down to -0.3, so zero acts as no floor at all.
TEST_F(PointMovementTest, MinYKeepsThePointAboveItsFloorAfterEveryDragStep) {
  const MinYCase cases[] = {{0.f, -0.3f}, {0.5f, 0.5f}};
  w.Play();
  for (const MinYCase& c : cases) {
    P(0)->minY = c.minY;
    Press(At(0));
    DragTo({0.8f, -0.3f, 0.f});
    EXPECT_NEAR(P(0)->transform().localPosition().y, c.localY, 1e-3f) << c.minY;
    ReleaseAt({0.8f, -0.3f, 0.f});
  }
}

TEST_F(PointMovementTest, APressBeforePlayHoldsThePointButItMovesOnlyOncePlayStarts) {
  const glm::vec3 start = At(0);
  Press(start);
  EXPECT_TRUE(player->isMoving);
  EXPECT_EQ(P(0)->chainSolver->chainLength, 2);
  DragTo({0.5f, 1.9f, 0.f});
  EXPECT_EQ(At(0), start);
  // No new move is sent after play starts. The point goes to where the finger was left during the
  // wait, which shows that the early press is still held.
  w.Play();
  w.Frames(2);
  EXPECT_NEAR(glm::distance(At(0), glm::vec3(0.5f, 1.9f, 0.f)), 0.f, 1e-3f);
}

// The release works in two steps: the point snaps to the bone's old place, then the bone object
// moves to the top of the head. That is why the point is expected at rest and the bone at top.
TEST_F(PointMovementTest, ReleasingTheHeadPointSendsItsRestMarkToTheTopOfTheHead) {
  w.Play();
  PointMovement* head = P(8);
  // A tilted head, held still, so its top is somewhere new.
  head->chainSolver->set_enabled(false);
  head->chainSolver->transform().set_localEulerAngles({0.f, 0.f, 30.f});
  // Both places are read before the press, because the release moves the bone. They must lie more
  // than 0.05 apart, or the two checks at the end could not tell them apart.
  const glm::vec3 top = head->topOfHead->position();
  const glm::vec3 rest = Bone(8);
  ASSERT_GT(glm::distance(top, rest), 0.05f);
  Press(At(8));
  DragTo(At(8) + glm::vec3(0.1f, 0.1f, 0.f));
  ReleaseAt(At(8));
  EXPECT_NEAR(glm::distance(At(8), rest), 0.f, 1e-4f);
  EXPECT_NEAR(glm::distance(Bone(8), top), 0.f, 1e-4f);
}

struct FootCase {
  int point;
  glm::vec2 from;
  glm::vec2 to;
};

// Near the middle on the ground a foot moves 0.02 outwards and 0.01 up: 0.12, 0 becomes 0.14,
// 0.01. Far out and raised it moves 0.02 inwards and 0.1 down: 0.3, 0.2 becomes 0.28, 0.1. Foot 3
// mirrors foot 2. The remaining starts stay put, and so does point 0, a hand.
TEST_F(PointMovementTest, WhileTheBodyIsHeldLowTheFeetSettleByAFixedStepPerFrame) {
  const FootCase cases[] = {
      {2, {0.12f, 0.f}, {0.14f, 0.01f}},  {3, {-0.12f, 0.f}, {-0.14f, 0.01f}},
      {2, {0.3f, 0.2f}, {0.28f, 0.1f}},   {2, {0.f, 0.2f}, {0.f, 0.2f}},
      {3, {-0.3f, 0.2f}, {-0.28f, 0.1f}}, {3, {0.f, 0.2f}, {0.f, 0.2f}},
      {2, {0.3f, 0.05f}, {0.3f, 0.05f}},  {0, {0.8f, 0.f}, {0.8f, 0.f}},
  };
  w.Play();
  w.Frames(1);
  engine::Time::set_timeScale(0.5f);
  // Set directly instead of by a press, so no point is held and the idle points are not snapped to
  // their bones between cases.
  player->isMovingAll = true;
  for (const FootCase& c : cases) {
    P(c.point)->transform().set_position({c.from.x, c.from.y, 0.f});
    // A long frame: the step does not scale with time.
    w.ctx().engine().Step(0.1);
    glm::vec3 at = At(c.point);
    EXPECT_NEAR(at.x, c.to.x, 1e-5f) << c.point << " from " << c.from.x << "," << c.from.y;
    EXPECT_NEAR(at.y, c.to.y, 1e-5f) << c.point << " from " << c.from.x << "," << c.from.y;
  }
  player->isMovingAll = false;
  // The same start as the first case: with the flag cleared the foot no longer rises from the
  // ground.
  P(2)->transform().set_position({0.12f, 0.f, 0.f});
  w.Frames(1);
  EXPECT_EQ(At(2).y, 0.f);
}

// Two points are pushed 0.3 off their places. The frame before the press shows that an unheld
// player leaves them there, so the later snap of point 1 must come from point 0 being held.
TEST_F(PointMovementTest, IdlePointsSnapToTheirBonesWhileAnotherPointIsHeld) {
  w.Play();
  P(1)->transform().set_position(Bone(1) + glm::vec3(0.3f, 0.f, 0.f));
  P(9)->transform().set_position(At(9) + glm::vec3(0.3f, 0.f, 0.f));
  w.Frames(1);
  EXPECT_GT(glm::distance(At(1), Bone(1)), 0.2f) << "nothing is held yet";
  Press(At(0));
  w.Frames(1);
  EXPECT_NEAR(glm::distance(At(1), Bone(1)), 0.f, 1e-4f);
  EXPECT_NEAR(glm::distance(Flat(w.markers[1]->transform().position()), Screen(At(1))), 0.f, 0.05f);
  // The whole-body point is not snapped, only its marker follows it.
  EXPECT_GT(glm::distance(At(9), Bone(9)), 0.2f);
  EXPECT_NEAR(glm::distance(Flat(w.markers[9]->transform().position()), Screen(At(9))), 0.f, 0.05f);
}

TEST_F(PointMovementTest, APointNoCharacterTookIgnoresPresses) {
  w.Play();
  P(0)->playerMovement = nullptr;
  const glm::vec3 start = At(0);
  Press(start);
  DragTo({0.5f, 1.9f, 0.f});
  EXPECT_EQ(At(0), start);
  EXPECT_FALSE(player->isMoving);
  EXPECT_EQ(P(0)->chainSolver->chainLength, 1);
}

// A ring spread away from its point still grabs that point, and only that one; a ring whose
// point is hidden grabs nothing.
TEST_F(PointMovementTest, AHandleRingGrabsItsOwnPointWhereverItWasSpread) {
  w.Play();
  PointMovement* hand = P(0);
  engine::Image* ring = hand->boneImage.get();
  ASSERT_NE(ring, nullptr);
  auto* grip = ring->gameObject().AddComponent<HandleGrip>();
  const glm::vec3 start = At(0);
  // Moves the finger without pressing, to a pixel too far from the point for a direct press to be
  // what grabs it.
  DragToPixel(Screen(start) + glm::vec2(300.f, -400.f), 1);
  // Stays at its defaults throughout, so the point's movement cannot come from the event; it
  // follows the finger set on the world.
  engine::PointerEventData event;
  grip->OnPointerDown(event);
  EXPECT_FALSE(hand->isFollowBone);
  EXPECT_TRUE(player->isMoving);
  for (int i = 1; i < 5; ++i) EXPECT_TRUE(P(i)->isFollowBone) << i;

  // The finger rises 100 pixels but is still 300 below the point. The point rises all the same,
  // because the drag keeps the distance it was grabbed at.
  DragToPixel(Screen(start) + glm::vec2(300.f, -300.f), 1);
  grip->OnDrag(event);
  EXPECT_GT(At(0).y, start.y + 0.05f);
  grip->OnPointerUp(event);
  EXPECT_TRUE(hand->isFollowBone);
  EXPECT_FALSE(player->isMoving);

  hand->gameObject().SetActive(false);
  grip->OnPointerDown(event);
  EXPECT_FALSE(player->isMoving);
}

// A finger that lifts in the frame of its last move (a quick drag, or a slow phone): the limb
// still ends where the finger let go of it, as it does when the finger rests a frame first,
// whether the finger holds the point's ring or the point itself.
TEST_F(PointMovementTest, ALimbLetGoInTheFrameOfItsLastMoveEndsWhereTheFingerLeftIt) {
  // Each of the four combinations gets a fresh world, so no pose or pointer state carries over
  // from the one before.
  for (bool byRing : {true, false}) {
    for (bool restFirst : {true, false}) {
      GameplayWorld world;
      world.LoadLevel(1);
      HoldWallsBack(world);
      world.Play();
      PointMovement* hand = world.point(0, 0);
      if (byRing) GripByRing(*hand);
      world.Frames(1);
      const glm::vec3 start = hand->transform().position();
      const glm::vec3 goal(0.5f, 1.95f, 0.f);
      auto screen = [&](const glm::vec3& p) { return Flat(world.ScreenOf(p)); };
      world.Press(screen(start));
      world.Frames(1);
      world.Move(screen((start + goal) * 0.5f));
      world.Frames(1);
      world.Move(screen(goal));
      // Without this frame the last move and the release are handled together, which is the case
      // under test.
      if (restFirst) world.Frames(1);
      world.Release(screen(goal));
      world.Frames(1);
      // The point returns to the bone at the release, so the bone's place is what shows whether
      // the limb took the last move into account.
      const glm::vec3 bone = hand->boneObject->transform().position();
      EXPECT_NEAR(glm::distance(bone, goal), 0.f, 0.02f)
          << (byRing ? "by the ring, " : "by the point, ")
          << (restFirst ? "resting a frame first" : "lifted with the last move") << ": the hand at "
          << bone.x << "," << bone.y;
      EXPECT_NEAR(glm::distance(hand->transform().position(), bone), 0.f, 1e-4f);
    }
  }
}

// The body's ring let go in the frame of its last move: the hands, feet and head points go down
// with the body as they do while it is held, instead of staying a frame's move behind their
// limbs (where a press on their rings would make the limbs jump).
TEST_F(PointMovementTest, PointsStayOnTheirLimbsWhenTheBodyIsLetGoInTheFrameOfItsLastMove) {
  for (bool restFirst : {true, false}) {
    GameplayWorld world;
    world.LoadLevel(1);
    HoldWallsBack(world);
    world.Play();
    PointMovement* body = world.point(0, 9);
    GripByRing(*body);
    world.Frames(1);
    const glm::vec3 rest = body->transform().position();
    const float standing = body->boneObject->transform().position().y;
    // Takes a drop in world units below the resting point and gives the pixel for it, so 0.4 means
    // a finger 0.4 lower in the scene.
    auto screen = [&](float drop) {
      return Flat(world.ScreenOf(rest - glm::vec3(0.f, drop, 0.f)));
    };
    world.Press(screen(0.f));
    world.Frames(1);
    world.Move(screen(0.2f));
    world.Frames(1);
    world.Move(screen(0.4f));
    if (restFirst) world.Frames(1);
    world.Release(screen(0.4f));
    world.Frames(2);
    // Makes sure the body really went down. Had it stayed up, the points would match their bones
    // without proving anything.
    ASSERT_LT(body->boneObject->transform().position().y, standing - 0.3f);
    for (int i : {0, 1, 2, 3, 8}) {
      PointMovement* point = world.point(0, static_cast<size_t>(i));
      EXPECT_NEAR(
          glm::distance(point->transform().position(), point->boneObject->transform().position()),
          0.f, 0.02f)
          << point->gameObject().name() << (restFirst ? ", resting a frame first" : "");
    }
  }
}

}  // namespace

struct TiltCase {
  glm::vec3 drag;
  bool limited;
};

TEST_F(PointMovementTest, ADraggedHeadNeverLeansFurtherThanItsLimitFromTheNeck) {
  // The small lean first: after a release the head stays as it was left.
  const TiltCase cases[] = {
      {{0.03f, 0.f, 0.f}, false}, {{3.f, 0.f, 0.f}, true},  {{-3.f, 0.f, 0.f}, true},
      {{2.f, -1.5f, 0.f}, true},  {{0.f, -2.f, 0.f}, true},
  };
  w.Play();
  PointMovement* head = P(8);
  // The solver's grandparent serves as the pivot of the lean, and its parent's up direction as the
  // line the lean is measured from.
  engine::Transform* root = head->chainSolver->transform().parent()->parent();
  engine::Transform* chest = root->parent();
  for (const TiltCase& c : cases) {
    const glm::vec3 start = At(8);
    Press(start);
    DragTo(start + c.drag, 6);
    const glm::vec3 pivot = root->position();
    const glm::vec3 up = glm::normalize(chest->up());
    // Gives the angle in degrees between the chest's up direction and the line from pivot to p.
    // Rounding can push the dot product just past 1, where acos returns NaN, hence the clamp.
    const auto lean = [&](const glm::vec3& p) {
      return glm::degrees(
          std::acos(glm::clamp(glm::dot(glm::normalize(p - pivot), up), -1.f, 1.f)));
    };
    EXPECT_LE(lean(At(8)), PointMovement::kHeadTiltLimit + 0.1f) << c.drag.x << "," << c.drag.y;
    // The head gets 2 degrees of slack where the point gets 0.1, since the solver only brings it
    // close to the point.
    EXPECT_LE(lean(head->chainSolver->transform().position()), PointMovement::kHeadTiltLimit + 2.f)
        << "the head itself, " << c.drag.x << "," << c.drag.y;
    if (!c.limited) {
      EXPECT_NEAR(glm::distance(At(8), start + c.drag), 0.f, 1e-3f) << "a small lean is free";
    }
    ReleaseAt(At(8));
    // Lets the head settle, as the next pass reads its start from wherever this one left it.
    w.Frames(30);
  }
}
