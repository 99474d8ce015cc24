/*
 * Checks the play screen: the level caption, the ready button with its delayed return, the point
 * markers and the hit markers. EnableUI fills in the caption, hides the button and schedules it to
 * come back two seconds later, and most of the timings below are chosen around that delay. Button
 * tests load a level first, since a tap acts on the stage's current wall.
 */
#include <gtest/gtest.h>

#include <string>

#include "GameplayWorld.h"
#include "platform/input/Haptics.h"

namespace {

using gameplay_testing::GameplayWorld;

// The ready button's centre on screen.
constexpr glm::vec2 kReady(900, 150);

// Press and release arrive before a frame is run, so the tap is as short as it can be.
void Tap(GameplayWorld& w, glm::vec2 at) {
  w.Press(at);
  w.Release(at);
  w.Frames(1);
}

// The button is hidden by scale, not by deactivating it: 0 is hidden, 1 is fully shown.
float ReadyScale(GameplayWorld& w) {
  return w.ready->transform().localScale().x;
}

struct CaptionCase {
  int level;
  const char* text;
};

TEST(UIGameplay, TheCaptionShowsTheStoredLevelAsItIs) {
  const CaptionCase cases[] = {{1, "LEVEL 1"}, {16, "LEVEL 16"}};
  for (const CaptionCase& c : cases) {
    GameplayWorld w;
    w.game->set_Level(c.level);
    w.hud->EnableUI();
    EXPECT_EQ(w.hud->level->text, c.text);
  }
}

TEST(UIGameplay, TheReadyButtonComesBackTwoSecondsLaterAndATapHurriesTheWall) {
  GameplayWorld w;
  w.LoadLevel(1);  // walls waiting for play, so the first stays current
  w.hud->EnableUI();
  EXPECT_EQ(w.hud->readyAnimation(), w.readyAnim);
  EXPECT_FALSE(w.readyAnim->enabled());
  EXPECT_EQ(ReadyScale(w), 0.f);

  w.Run(1.9);
  EXPECT_EQ(ReadyScale(w), 0.f);
  Tap(w, kReady);  // nothing there to tap yet
  EXPECT_EQ(w.Played(SFX::ACCEPT), 0);
  EXPECT_EQ(w.wall(0)->wallSpeed, 4.f);

  // Brings the total to about 2.4 s: the two-second wait plus time to grow to full size.
  w.Run(0.5);
  EXPECT_NEAR(ReadyScale(w), 1.f, 1e-5f);
  EXPECT_TRUE(w.readyAnim->enabled());
  // The haptics counters are shared by the whole program, so the test compares differences rather
  // than totals.
  const int pulses = engine::Haptics::pulses();
  const int64_t felt = engine::Haptics::totalMilliseconds();
  Tap(w, kReady);
  EXPECT_EQ(w.Played(SFX::ACCEPT), 1);
  EXPECT_EQ(engine::Haptics::pulses(), pulses + 1);
  EXPECT_EQ(engine::Haptics::totalMilliseconds(), felt + 25);
  EXPECT_EQ(w.wall(0)->wallSpeed, 12.f);
  EXPECT_EQ(w.wall(1)->wallSpeed, 4.f);
  EXPECT_EQ(ReadyScale(w), 0.f);
  EXPECT_FALSE(w.readyAnim->enabled());
}

// The two calls fall due at 2 and 3 seconds. The tap comes at about 2.4 and the wait after it runs
// well past 3, so a second show-up that survived would be seen.
TEST(UIGameplay, ATapDropsEveryPendingShowUp) {
  GameplayWorld w;
  w.LoadLevel(1);
  w.hud->EnableUI();
  w.Run(1.0);
  w.hud->EnableUI();
  w.Run(1.4);  // the first show-up is done, the second still waiting
  ASSERT_NEAR(ReadyScale(w), 1.f, 1e-5f);
  Tap(w, kReady);
  w.Run(1.5);
  EXPECT_EQ(ReadyScale(w), 0.f);
  EXPECT_FALSE(w.readyAnim->enabled());
}

TEST(UIGameplay, ANewLevelDropsTheShowUpLeftFromTheLevelBefore) {
  GameplayWorld w;
  w.LoadLevel(1);
  w.hud->EnableUI();  // a wall passed just before the level was lost
  w.Run(1.0);
  w.LoadLevel(1);  // a quick retry
  w.hud->EnableUI();
  // The show-up from before the retry would have come 1 second into this wait. The button still
  // being hidden at 1.8 shows it was dropped, while the new one arrives after 2.
  w.Run(1.8);
  EXPECT_EQ(ReadyScale(w), 0.f);
  EXPECT_FALSE(w.readyAnim->enabled());
  Tap(w, kReady);
  EXPECT_EQ(w.Played(SFX::ACCEPT), 0);
  w.Run(0.6);
  EXPECT_NEAR(ReadyScale(w), 1.f, 1e-5f);
  EXPECT_TRUE(w.readyAnim->enabled());
}

TEST(UIGameplay, MarkerSlotsAreShownAndHiddenTogetherOrTheSecondCharactersAlone) {
  GameplayWorld w;
  w.hud->ToggleBoneImageUI(false);
  for (engine::Image* m : w.markers) EXPECT_FALSE(m->gameObject().activeSelf());
  w.hud->ToggleBoneImageUI(true);
  for (engine::Image* m : w.markers) EXPECT_TRUE(m->gameObject().activeSelf());
  w.hud->TurnOffSecondPlayerBoneImage();
  // The twenty slots are split in half: 0 to 9 stay on, 10 to 19 belong to the second character.
  for (int i = 0; i < 20; ++i) EXPECT_EQ(w.markers[i]->gameObject().activeSelf(), i < 10) << i;
}

TEST(UIGameplay, AHitMarkerPopsUpWhereTheWorldPointIsOnScreenForOneSecond) {
  GameplayWorld w;
  w.Frames(1);
  const glm::vec3 points[] = {{0.5f, 1.5f, 0.f}, {0.f, 1.f, -9.f}};  // the second behind the camera
  for (const glm::vec3& v : points) w.hud->SpawnHit(v);
  std::vector<engine::GameObject*> markers = w.HitMarkers();
  ASSERT_EQ(markers.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    glm::vec3 s = w.ScreenOf(points[i]);
    EXPECT_NEAR(markers[i]->transform().position().x, s.x, 1e-2f);
    EXPECT_NEAR(markers[i]->transform().position().y, s.y, 1e-2f);
    EXPECT_EQ(markers[i]->transform().localScale(), glm::vec3(0.f));
    EXPECT_EQ(markers[i]->transform().parent(), &w.canvas->transform());
  }
  // The marker has grown to full size by 0.35 s; the next wait takes the total to 1.05, just past
  // its one second of life.
  w.Run(0.35);
  EXPECT_NEAR(markers[0]->transform().localScale().x, 1.f, 1e-5f);
  w.Run(0.7);
  EXPECT_TRUE(w.HitMarkers().empty());
  EXPECT_EQ(w.canvas->transform().childCount(), 1u);
}

}  // namespace
