/*
 * Checks how a PlayerShadow copies its character's pose, when it hides and when it leaves its
 * bones alone. The fixture loads stage 1 without starting play, so each test chooses when the
 * copying begins by calling Play and then stepping frames.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "GameplayWorld.h"

namespace {

using gameplay_testing::GameplayWorld;

// Stage 1 in play with its wall held still, the shadow at a z of the test's choosing.
class PlayerShadowTest : public ::testing::Test {
 protected:
  PlayerShadowTest() {
    w.LoadLevel(1);
    // Both walls are stopped, so a change in the shadow's depth comes from the test alone.
    w.wall(0)->isMove = false;
    w.wall(1)->isMove = false;
    shadow = w.shadow(0);
    player = w.player(0);
  }
  // Sideways and in height a shadow bone matches the figure's bone, but its depth is that of the
  // shadow's root. Rotations match when the absolute dot product is 1, whichever sign the
  // quaternions have.
  void ExpectCopiesThePose() {
    const float z = shadow->transform().position().z;
    for (size_t i = 0; i < shadow->bones.size(); ++i) {
      glm::vec3 from = player->current[i]->position();
      glm::vec3 at = shadow->bones[i]->position();
      EXPECT_NEAR(at.x, from.x, 1e-4f) << i;
      EXPECT_NEAR(at.y, from.y, 1e-4f) << i;
      EXPECT_NEAR(at.z, z, 1e-4f) << i;
      float same = std::abs(glm::dot(shadow->bones[i]->rotation(), player->current[i]->rotation()));
      EXPECT_NEAR(same, 1.f, 1e-5f) << i;
    }
  }
  GameplayWorld w;
  PlayerShadow* shadow = nullptr;
  PlayerMovement* player = nullptr;
};

TEST_F(PlayerShadowTest, CopiesThePoseOntoItsOwnPlaneUnmirrored) {
  w.Play();
  // Raise the left hand (at +x) by its IK.
  w.point(0, 0)->transform().set_position({0.5f, 1.95f, 0.f});
  w.Frames(2);
  // Makes sure the hand really is on the +x side; a mirrored copy would then put it at negative x
  // and fail the last check.
  ASSERT_GT(player->current[4]->position().x, 0.3f);
  ExpectCopiesThePose();
  EXPECT_GT(shadow->bones[4]->position().x, 0.3f);
}

struct HideCase {
  float z;
  bool shown;
};

TEST_F(PlayerShadowTest, HidesOnceItsWallIsTwoUnitsAwayOrCloser) {
  // The limit itself counts as close: 2.01 is shown, 2 is hidden.
  const HideCase cases[] = {{2.01f, true}, {2.f, false}, {1.f, false}};
  for (const HideCase& c : cases) {
    w.Play();
    // The case before may have hidden the shadow, so it is shown again first.
    shadow->gameObject().SetActive(true);
    shadow->transform().set_position({0.f, 0.f, c.z});
    w.Frames(1);
    EXPECT_EQ(shadow->gameObject().activeSelf(), c.shown) << c.z;
  }
}

TEST_F(PlayerShadowTest, OutsideAGameItIsNeitherUpdatedNorHidden) {
  // One unit away would hide the shadow during play, so its staying visible shows that nothing
  // ran.
  shadow->transform().set_position({0.f, 0.f, 1.f});
  glm::vec3 kept = shadow->bones[2]->position();
  player->current[2]->set_position({0.3f, 1.2f, 0.f});
  w.Frames(3);
  EXPECT_TRUE(shadow->gameObject().activeSelf());
  EXPECT_EQ(shadow->bones[2]->position(), kept);
}

TEST_F(PlayerShadowTest, MovingTheRootSidewaysLeavesTheBonesAndInDepthCarriesThem) {
  w.Play();
  w.Frames(1);
  glm::vec3 root = shadow->transform().position();
  shadow->transform().set_position(root + glm::vec3(0.7f, 0.f, 0.f));
  w.Frames(1);
  EXPECT_NEAR(shadow->bones[0]->position().x, player->current[0]->position().x, 1e-4f);
  // Set from the original root, so the sideways shift is undone and only the depth differs.
  shadow->transform().set_position(root + glm::vec3(0.f, 0.f, 0.6f));
  w.Frames(1);
  ExpectCopiesThePose();
  EXPECT_NEAR(shadow->bones[0]->position().z, root.z + 0.6f, 1e-4f);
}

TEST_F(PlayerShadowTest, AnUnpairedShadowCopiesNothing) {
  shadow->assignedPlayer = nullptr;
  glm::vec3 kept = shadow->bones[0]->position();
  // Runs the set-up again without a character, which must leave the bones where they were both now
  // and in the frames that follow.
  shadow->ShadowInit();
  w.Play();
  w.Frames(2);
  EXPECT_EQ(shadow->bones[0]->position(), kept);
}

}  // namespace
