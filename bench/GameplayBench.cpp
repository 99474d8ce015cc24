#include <benchmark/benchmark.h>

#include "../tests/gameplay/GameplayWorld.h"

namespace {

using gameplay_testing::GameplayWorld;

// One frame of the two-character, three-wall fixture stage in play, with every system on:
// walls sliding (slowly enough never to arrive), the ragdoll bones and both shadows copying
// the pose, a hand held and dragged by the pointer (its IK chain bending, the other points
// following their bones, the markers following on screen), physics contacts, tweens, audio.
void BM_GameplayFrameTwoCharactersThreeWalls(benchmark::State& state) {
  GameplayWorld w;
  w.LoadLevel(4);
  if (!w.stage() || !w.player(1)) {
    state.SkipWithError("the fixture stage did not load");
    return;
  }
  w.stage()->wallSpeed = 0.001f;
  for (size_t i = 0; i < 3; ++i) w.wall(i)->wallSpeed = 0.001f;
  w.Play();
  w.hud->EnableUI();
  const glm::vec3 hand = w.point(0, 0)->transform().position();
  const glm::vec3 s = w.ScreenOf(hand);
  w.Press({s.x, s.y});
  w.Frames(2);
  if (w.point(0, 0)->isFollowBone) {
    state.SkipWithError("the press did not reach the hand");
    return;
  }
  float wiggle = 1.f;
  for (auto _ : state) {
    wiggle = -wiggle;
    w.Move({s.x + 20.f * wiggle, s.y + 30.f});
    w.Frames(1);
  }
  if (!w.game->IsGameplay) state.SkipWithError("play ended during the run");
}
BENCHMARK(BM_GameplayFrameTwoCharactersThreeWalls)->Unit(benchmark::kMicrosecond);

}  // namespace
