/*
 * Checks how a stage is wired once it is built: characters are numbered and paired with shadows,
 * their points are tied to marker images, and the walls start moving. Stages are loaded through
 * GameplayWorld, or built by hand and passed to LevelAssembly::Init, and the results are read from
 * the level controller's lists. Unequal numbers of characters and shadows skip the pairing but not
 * the walls.
 */
#include <gtest/gtest.h>

#include "flow/LevelAssembly.h"
#include "gameplay/GameplayWorld.h"
#include "platform/assets/Objects.h"
#include "platform/assets/Resources.h"
#include "platform/assets/Template.h"

namespace {

using engine::LogLevel;
using gameplay_testing::GameplayWorld;

constexpr const char* kMismatch = "number of shadow does not match number of characters";

// Slots run in tens per character: 0 to 9 for the first, 10 to 19 for the second.
bool SlotShown(GameplayWorld& w, int slot) {
  return w.markers[slot]->gameObject().activeSelf();
}

TEST(LevelController, OneCharacterIsNumberedPairedAndTheSecondMarkersHidden) {
  GameplayWorld w;
  w.LoadLevel(1);
  LevelController* level = w.level();
  ASSERT_NE(level, nullptr);
  ASSERT_EQ(level->playerMovements.size(), 1u);
  ASSERT_EQ(level->playerShadows.size(), 1u);
  EXPECT_EQ(w.player(0)->playerID, 0);
  EXPECT_EQ(w.shadow(0)->assignedPlayer.get(), w.player(0));
  EXPECT_EQ(w.player(0)->myShadow.get(), w.shadow(0));
  EXPECT_EQ(level->stageMovement.get(), w.Find("Walls")->GetComponent<StageMovement>());
  for (int slot : {0, 1, 2, 3, 8, 9}) EXPECT_TRUE(SlotShown(w, slot)) << slot;
  for (int slot = 10; slot < 20; ++slot) EXPECT_FALSE(SlotShown(w, slot)) << slot;
  // The points were wired before the pairing, so they carry the template's (empty) shadow.
  EXPECT_FALSE(w.point(0, 0)->playerShadow);
  EXPECT_EQ(w.point(0, 0)->playerMovement.get(), w.player(0));
}

TEST(LevelController, TwoCharactersAreNumberedAndPairedInTreeOrder) {
  GameplayWorld w;
  w.LoadLevel(4);
  ASSERT_EQ(w.level()->playerMovements.size(), 2u);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(w.player(i)->playerID, i);
    // The object names carry the index, so a list gathered in another order would fail here.
    EXPECT_EQ(w.player(i)->gameObject().name(), "Player" + std::to_string(i));
    EXPECT_EQ(w.shadow(i)->gameObject().name(), "Shadow" + std::to_string(i));
    EXPECT_EQ(w.shadow(i)->assignedPlayer.get(), w.player(i));
    EXPECT_EQ(w.player(i)->myShadow.get(), w.shadow(i));
  }
  for (int slot : {0, 3, 8, 9, 10, 13, 18, 19}) EXPECT_TRUE(SlotShown(w, slot)) << slot;
  // Point 0 of character 1 lands on slot 10 * 1 + 0 = 10.
  EXPECT_EQ(w.point(1, 0)->boneImage.get(), w.markers[10]);
}

TEST(LevelController, UnequalShadowsWarnOnceLeaveEveryoneUnwiredAndStillStartTheWalls) {
  GameplayWorld w;
  w.LoadLevel(5);
  EXPECT_EQ(w.log().Count(LogLevel::Warning, kMismatch), 1);
  ASSERT_EQ(w.level()->playerMovements.size(), 2u);
  ASSERT_EQ(w.level()->playerShadows.size(), 1u);
  for (int i = 0; i < 2; ++i) {
    EXPECT_FALSE(w.point(i, 0)->playerMovement) << "no PlayerInit for " << i;
    EXPECT_TRUE(w.point(i, 4)->gameObject().activeSelf());
  }
  EXPECT_FALSE(w.shadow(0)->assignedPlayer);
  EXPECT_FALSE(w.player(0)->myShadow);
  ASSERT_NE(w.wall(0), nullptr);
  EXPECT_TRUE(w.wall(0)->isMove);
  EXPECT_EQ(w.wall(0)->wallSpeed, 4.f);
}

TEST(LevelController, AnInactiveCharacterTakesNoPart) {
  GameplayWorld w;
  w.Frames(1);
  auto stage = engine::Resources::LoadTemplate("Prefabs/Stages/Stage4");
  ASSERT_TRUE(stage);
  // Built by hand because the character has to be switched off after the stage exists but before
  // Init gathers the lists.
  engine::GameObject* made = engine::Instantiate(*stage, w.stageParent);
  ASSERT_NE(made, nullptr);
  made->Find("Characters/Player1")->SetActive(false);
  // The shadow goes too, keeping the counts at one each; switching off the character alone would
  // bring the mismatch warning.
  made->Find("Shadows/Shadow1")->SetActive(false);
  // Has to come before Init, which is given the controller through w.level().
  w.game->set_LevelController(made->GetComponent<LevelController>());
  LevelAssembly::Init(*w.level());
  ASSERT_EQ(w.level()->playerMovements.size(), 1u);
  EXPECT_EQ(w.player(0)->gameObject().name(), "Player0");
  EXPECT_EQ(w.log().Count(LogLevel::Warning, kMismatch), 0);
  for (int slot = 10; slot < 20; ++slot) EXPECT_FALSE(SlotShown(w, slot)) << slot;
}

}  // namespace

namespace {
TEST(LevelController, TheFixtureStagesLoadAndPlayWithoutComplaint) {
  for (int level : {1, 2, 3, 4}) {
    GameplayWorld w;
    w.LoadLevel(level);
    w.Play();
    w.Run(0.5);
    for (const engine::LogLine& line : w.log().lines()) {
      if (line.level == LogLevel::Info) continue;
      // Loading a fixture stage logs its own path as a warning; that exact text is the one line
      // above Info that is accepted.
      EXPECT_EQ(line.text, "Prefabs/Stages/Stage" + std::to_string(level)) << "level " << level;
    }
  }
}
}  // namespace
