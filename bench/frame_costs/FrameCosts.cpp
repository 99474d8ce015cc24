// The frames of a stage in play as the stage-frame benchmark plays them (a finger holding the
// hero's hand), each one's time printed as "frame stepped microseconds". Run under callgrind,
// every frame's instructions go to a profile of its own (named "fN"), so the slowest frames can
// be looked at one by one, the same on every run:
//   valgrind --tool=callgrind posewall_frame_costs 12 600
// A frame's count is its profile's "summary:" line: the first profile's "totals:" line counts
// more than its frame.
// With FC_NODUMP set the frames go to one profile as usual (for --toggle-collect).
#include <valgrind/callgrind.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "BenchGame.h"
#include "platform/objects/Engine.h"

int main(int argc, char** argv) {
  const int stage = argc > 1 ? std::stoi(argv[1]) : 11;
  const int frames = argc > 2 ? std::stoi(argv[2]) : 600;
  const bool split = std::getenv("FC_NODUMP") == nullptr;
  std::string error;
  auto game = BenchGame::Start("costs" + std::to_string(stage), stage, false, error);
  if (!game) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  engine::Engine& engine = game->app().engine();
  for (int i = 0; i < frames; ++i) {
    game->HoldDrag();
    const int64_t steps = engine.fixedStepsCompleted();
    if (split) CALLGRIND_ZERO_STATS;
    const auto start = std::chrono::steady_clock::now();
    game->Tick();
    const double us =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    if (split) CALLGRIND_DUMP_STATS_AT(("f" + std::to_string(i)).c_str());
    if (!game->InPlay()) break;
    std::printf("%d %d %.1f\n", i, engine.fixedStepsCompleted() > steps ? 1 : 0, us);
  }
  return 0;
}
