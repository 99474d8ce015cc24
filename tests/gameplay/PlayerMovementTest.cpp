/*
 * Follows a character from the wiring of its points, through posing and being struck by a wall, to
 * the end of a game. Some tests let the real wall and physics do the striking; others build a
 * contact and hand it to a PlayerHitbox, so the struck volume is exactly known. Outcomes are read
 * from the figure and its ragdoll, the recorded sounds, the hit markers and the current screen.
 * Each test or table case builds its own world, because a knock-down leaves lasting state behind.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "GameplayWorld.h"
#include "platform/animation/FabrikSolver.h"
#include "platform/assets/Objects.h"
#include "platform/assets/Resources.h"
#include "platform/assets/Template.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Joint.h"
#include "platform/physics/Rigidbody.h"

namespace {

using engine::Transform;
using gameplay_testing::GameplayWorld;

float Distance(const glm::vec3& a, const glm::vec3& b) {
  return glm::distance(a, b);
}
float Angle(const glm::quat& a, const glm::quat& b) {
  // A quaternion and its negative are the same rotation, hence the absolute value. The cap at 1
  // keeps a rounding error from sending acos out of range and returning NaN. A dot of 0.966 gives
  // about 15 degrees, doubled to 30.
  float d = std::min(1.f, std::abs(glm::dot(glm::normalize(a), glm::normalize(b))));
  return glm::degrees(2.f * std::acos(d));
}

struct WiringCase {
  int playerID;
  int firstSlot;  // -1: no point wired
};

TEST(PlayerMovement, PlayerInitWiresEachPointToItsMarkerSlotAndHidesTheUnofferedOnes) {
  // IDs 0 and 1 start ten slots apart, one block per character; ID 2 has no block, so its points
  // must stay unwired.
  const WiringCase cases[] = {{0, 0}, {1, 10}, {2, -1}};
  for (const WiringCase& c : cases) {
    GameplayWorld w;
    w.Frames(1);
    auto rig = engine::Resources::LoadTemplate("Prefabs/Characters/Mini");
    ASSERT_TRUE(rig);
    engine::GameObject* made = engine::Instantiate(*rig, w.stageParent);
    auto* player = made->GetComponent<PlayerMovement>();
    auto* shadowRig = engine::Resources::LoadTemplate("Prefabs/Characters/MiniShadow").get();
    player->myShadow = engine::Instantiate(*shadowRig, w.stageParent)->GetComponent<PlayerShadow>();
    player->playerID = c.playerID;
    // Moved to a known place before PlayerInit, so the marker check below can only pass if the
    // marker was put on this point.
    player->movingPoints[0]->transform().set_position({0.6f, 1.2f, 0.f});
    player->PlayerInit();

    for (int i = 0; i < 10; ++i) {
      PointMovement* point = player->movingPoints[i].get();
      if (c.firstSlot < 0) {
        EXPECT_FALSE(point->playerMovement) << i;
        EXPECT_FALSE(point->boneImage) << i;
        continue;
      }
      EXPECT_EQ(point->playerMovement.get(), player);
      EXPECT_EQ(point->playerShadow.get(), player->myShadow.get());
      EXPECT_EQ(point->boneImage.get(), w.markers[c.firstSlot + i]) << "id " << c.playerID;
    }
    // No frame has run since PlayerInit, so the marker must have been placed by that call itself.
    if (c.firstSlot >= 0) {
      glm::vec3 marker = w.markers[c.firstSlot]->transform().position();
      glm::vec3 expected = w.ScreenOf({0.6f, 1.2f, 0.f});
      EXPECT_NEAR(Distance(marker, expected), 0.f, 1e-2f);
    }
    for (int i = 0; i < 10; ++i) {
      // Points 4 to 7 are the hidden ones. This holds for ID 2 as well, although its points are
      // not wired.
      bool offered = i < 4 || i > 7;
      EXPECT_EQ(player->movingPoints[i]->gameObject().activeSelf(), offered) << i;
    }
    for (int slot = 0; slot < 20; ++slot) {
      // Both blocks are checked whatever the ID: slot 14 is point 4 of its block and hidden, slot
      // 18 is point 8 and shown.
      bool shown = slot % 10 < 4 || slot % 10 > 7;
      EXPECT_EQ(w.markers[slot]->gameObject().activeSelf(), shown) << slot;
    }
    EXPECT_EQ(w.markers[9]->sprite(), "star");
    EXPECT_EQ(w.markers[19]->sprite(), "star");
    EXPECT_EQ(w.markers[8]->sprite(), "square");
  }
}

TEST(PlayerMovement, TheRagdollBonesFollowThePoseWhileTheFigureIsShown) {
  GameplayWorld w;
  w.LoadLevel(1);
  PlayerMovement* p = w.player(0);
  // With the solvers running, the bone posed by hand on the next lines could be moved again by its
  // chain.
  for (const auto& solver : p->chainSolver) solver->set_enabled(false);
  p->current[4]->set_position({0.4f, 1.8f, 0.1f});
  p->current[4]->set_rotation(glm::angleAxis(0.5f, glm::vec3(0, 0, 1)));
  w.Frames(1);
  // The two lists run in parallel: target[i] is the ragdoll bone that copies figure bone
  // current[i].
  for (size_t i = 0; i < p->target.size(); ++i) {
    EXPECT_NEAR(Distance(p->target[i]->position(), p->current[i]->position()), 0.f, 1e-5f) << i;
    EXPECT_NEAR(Angle(p->target[i]->rotation(), p->current[i]->rotation()), 0.f, 0.01f) << i;
  }
  // Hiding the figure must stop the copying, so the ragdoll bone has to keep exactly its old place
  // although the figure's bone is moved.
  p->player->SetActive(false);
  glm::vec3 kept = p->target[4]->position();
  p->current[4]->set_position({0.f, 0.f, 0.f});
  w.Frames(2);
  EXPECT_EQ(p->target[4]->position(), kept);
}

TEST(PlayerMovement, AWallStrikingTheBodyKnocksTheFigureDownAsARealRagdoll) {
  GameplayWorld w;
  w.LoadLevel(3);
  PlayerMovement* p = w.player(0);
  // A pose of the player's own: the left hand raised by its IK.
  w.point(0, 0)->transform().set_position({0.55f, 1.95f, 0.f});
  w.Play();
  std::vector<glm::vec3> posed(p->current.size());
  std::vector<glm::quat> posedTurn(p->current.size());
  // The pose is saved before each frame, so when the loop ends it holds the last one shown before
  // the strike. The frame limit also counts the loading frames and ends the loop if the wall
  // misses; the assertion below then fails.
  while (!p->isDead && w.ctx().engine().clock().frameCount() < 200) {
    for (size_t i = 0; i < p->current.size(); ++i) {
      posed[i] = p->current[i]->position();
      posedTurn[i] = p->current[i]->rotation();
    }
    w.Frames(1);
  }
  ASSERT_TRUE(p->isDead);
  // Guards the comparison below, which would prove little if the arm were still in an unturned
  // pose.
  EXPECT_GT(Angle(posedTurn[4], glm::quat(1, 0, 0, 0)), 5.f);  // the arm really bent

  EXPECT_FALSE(p->player->activeSelf());
  EXPECT_TRUE(p->ragdoll->activeSelf());
  EXPECT_EQ(w.Played(SFX::WALLHIT), 1);
  EXPECT_EQ(w.HitMarkers().size(), 1u);
  EXPECT_FALSE(w.game->IsGameplay);
  // The ragdoll starts from the last pose the figure showed.
  for (size_t i = 0; i < p->target.size(); ++i) {
    EXPECT_NEAR(Distance(p->target[i]->position(), posed[i]), 0.f, 0.02f) << i;
    EXPECT_NEAR(Angle(p->target[i]->rotation(), posedTurn[i]), 0.f, 2.f) << i;
  }

  w.Run(0.1);
  std::vector<engine::Joint*> joints = p->ragdoll->GetComponentsInChildren<engine::Joint>();
  ASSERT_EQ(joints.size(), 10u);
  for (engine::Joint* j : joints) EXPECT_TRUE(j->active()) << j->gameObject().name();
  // Measured early in the fall and compared 2.2 seconds later, to show that the joints kept the
  // body together.
  float shoulderToChest = Distance(p->target[3]->position(), p->target[1]->position());
  w.Run(1.0);
  EXPECT_EQ(w.ui->currState, UISTATE::LOSE);
  w.Run(1.2);
  // It has crumpled onto the floor, held together by its joints.
  EXPECT_LT(p->target[0]->position().y, 0.3f);
  // The lower bound catches a body that sinks through the floor instead of lying on it.
  EXPECT_GT(p->target[0]->position().y, -0.1f);
  EXPECT_NEAR(Distance(p->target[3]->position(), p->target[1]->position()), shoulderToChest, 0.05f);
}

// A wall part touching a body, as the physics reports it.
engine::Collision WallContact(engine::Collider* wall, glm::vec3 at) {
  engine::Collision c;
  c.collider = wall;
  c.gameObject = &wall->gameObject();
  engine::ContactPoint point;
  // A world position; the hit marker is expected at its projection on the screen.
  point.point = at;
  point.otherCollider = wall;
  c.contacts.push_back(point);
  return c;
}

struct StrikeCase {
  const char* what;
  // Paths for GameplayWorld::Find. A path listed twice stands for two contacts on the same figure.
  std::vector<const char*> struck;  // body volumes touched in one physics step
  bool firstFalls;
  bool secondFalls;
};

TEST(PlayerHitbox, TheFigureAWallStrikesIsTheOneThatFalls) {
  const StrikeCase cases[] = {
      {"the second figure", {"Characters/Player1/Figure/Hips"}, false, true},
      {"the first figure", {"Characters/Player0/Figure/Hips"}, true, false},
      {"two volumes of one figure",
       {"Characters/Player1/Figure/Hips", "Characters/Player1/Figure/Hips"},
       false,
       true},
      {"both figures in one step",
       {"Characters/Player0/Figure/Hips", "Characters/Player1/Figure/Hips",
        "Characters/Player0/Figure/Hips"},
       true,
       true},
  };
  for (const StrikeCase& c : cases) {
    GameplayWorld w;
    w.LoadLevel(4);
    w.Play();
    auto* wall = w.Find("Walls/Wall0/Left")->GetComponent<engine::BoxCollider>();
    for (const char* path : c.struck) {
      auto* hitbox = w.Find(path)->GetComponent<PlayerHitbox>();
      ASSERT_NE(hitbox, nullptr) << path;
      // Called directly with no frame in between, so all contacts of a case arrive as they would
      // within one physics step.
      hitbox->OnCollisionEnter(WallContact(wall, {0.9f, 1.2f, 0.f}));
    }
    EXPECT_EQ(w.player(0)->isDead, c.firstFalls) << c.what;
    // In the last case the first contact has already ended the game when the second figure is
    // struck, yet that figure must fall too.
    EXPECT_EQ(w.player(1)->isDead, c.secondFalls) << c.what;
    EXPECT_EQ(w.player(0)->ragdoll->activeSelf(), c.firstFalls) << c.what;
    EXPECT_EQ(w.player(1)->ragdoll->activeSelf(), c.secondFalls) << c.what;
    // One sound per fallen figure but one marker per contact: the last case has three contacts, so
    // two sounds and three markers.
    EXPECT_EQ(w.Played(SFX::WALLHIT), int{c.firstFalls} + int{c.secondFalls}) << c.what;
    EXPECT_EQ(w.HitMarkers().size(), c.struck.size()) << c.what;
    EXPECT_FALSE(w.game->IsGameplay) << c.what;
    w.Run(1.1);
    EXPECT_EQ(w.ui->currState, UISTATE::LOSE) << c.what;
    EXPECT_FALSE(w.game->IsVictory) << c.what;
  }
}

TEST(PlayerHitbox, ContactsOnAFigureAlreadyDownOnlyShowTheMarker) {
  GameplayWorld w;
  w.LoadLevel(4);
  w.Play();
  auto* wall = w.Find("Walls/Wall0/Left")->GetComponent<engine::BoxCollider>();
  auto* second = w.Find("Characters/Player1/Figure/Hips")->GetComponent<PlayerHitbox>();
  second->OnCollisionEnter(WallContact(wall, {0.9f, 1.2f, 0.f}));
  ASSERT_EQ(w.HitMarkers().size(), 1u);
  glm::vec3 expected = w.ScreenOf({0.9f, 1.2f, 0.f});
  EXPECT_NEAR(w.HitMarkers()[0]->transform().position().x, expected.x, 1e-2f);
  // The same contact again on a fallen figure adds a second marker, but the sound count stays at
  // one.
  second->OnCollisionEnter(WallContact(wall, {0.9f, 1.2f, 0.f}));
  EXPECT_EQ(w.HitMarkers().size(), 2u);
  EXPECT_EQ(w.Played(SFX::WALLHIT), 1);
  EXPECT_FALSE(w.player(0)->isDead);
}

TEST(PlayerHitbox, ContactsWithAnythingButAWallAreIgnored) {
  GameplayWorld w;
  w.LoadLevel(1);
  w.Play();
  auto* floor = w.Find("Floor")->GetComponent<engine::BoxCollider>();
  auto* hitbox = w.Find("Characters/Player0/Figure/Hips")->GetComponent<PlayerHitbox>();
  // The contact comes from the same helper as a wall's, so only the collider it names can make the
  // hitbox ignore it.
  hitbox->OnCollisionEnter(WallContact(floor, {0.f, 0.f, 0.f}));
  EXPECT_FALSE(w.player(0)->isDead);
  EXPECT_TRUE(w.HitMarkers().empty());
  EXPECT_TRUE(w.game->IsGameplay);
}

TEST(PlayerMovement, ASecondKnockDownOfTheSameCharacterIsIgnored) {
  GameplayWorld w;
  w.LoadLevel(1);
  w.Play();
  w.player(0)->OnGameOver();
  // Turns play back on, so the second call cannot be stopped merely by the game being over; the
  // character's own state has to stop it.
  w.Play();  // as if a new game had started without a reload
  w.player(0)->OnGameOver();
  EXPECT_EQ(w.Played(SFX::WALLHIT), 1);
  // Still true, because an ignored knock-down must not end the game again.
  EXPECT_TRUE(w.game->IsGameplay);
}

TEST(PlayerMovement, FinishingWithoutVictoryOnlyBlendsThePose) {
  GameplayWorld w;
  w.LoadLevel(1);
  PlayerMovement* p = w.player(0);
  // A heading that differs from zero, to show at the end that this path leaves the character's
  // rotation alone.
  p->transform().set_eulerAngles({0, 20, 0});
  // Called without FinishGame, so the game has not been won; that is what keeps the celebration
  // away here.
  p->OnGameFinish(true);
  for (const auto& solver : p->chainSolver) EXPECT_FALSE(solver->enabled());
  EXPECT_FALSE(p->sweatParticle->activeSelf());
  w.Run(0.25);
  for (size_t i = 0; i < p->animTransform.size(); ++i) {
    EXPECT_NEAR(Distance(p->current[i]->position(), p->animTransform[i]->position()), 0.f, 1e-3f)
        << i;
    EXPECT_NEAR(Angle(p->current[i]->rotation(), p->animTransform[i]->rotation()), 0.f, 0.1f) << i;
  }
  // In all 0.75 seconds pass, well beyond the 0.35 at which the animator is running in the won
  // level below.
  w.Run(0.5);
  EXPECT_FALSE(p->anim->enabled());
  EXPECT_NEAR(p->transform().eulerAngles().y, 20.f, 1e-3f);
  EXPECT_EQ(w.Played(SFX::CONFETTI), 0);
  EXPECT_EQ(w.level()->gameObject().Find("ConfettiCannon"), nullptr);
}

TEST(PlayerMovement, TheOtherCharactersOfAWonLevelCelebrateWithoutConfetti) {
  GameplayWorld w;
  w.LoadLevel(4);
  w.Play();
  // Marks the level as won first; the call for the second character below then takes the
  // celebrating path.
  w.game->FinishGame(true);
  PlayerMovement* p = w.player(1);
  p->transform().set_eulerAngles({0, 20, 0});
  p->OnGameFinish(false);
  // The animator must still be off at 0.25 seconds and on by 0.35, so it starts only after the
  // blend. By then the 20 degree heading set above has been turned back to zero.
  w.Run(0.25);
  EXPECT_FALSE(p->anim->enabled());
  w.Run(0.1);
  EXPECT_TRUE(p->anim->enabled());
  EXPECT_NEAR(glm::length(p->transform().eulerAngles()), 0.f, 1e-3f);
  EXPECT_EQ(w.Played(SFX::CONFETTI), 0);
  EXPECT_EQ(w.level()->gameObject().Find("ConfettiCannon"), nullptr);
}

}  // namespace
