// One frame of game logic on a stage in play, timed the same way on the desktop and in the
// browser (scripts/web --bench runs both builds of this program and sets them side by side):
//   posewall_stage_frames STAGE [FRAMES] [--rounds N] [--assets DIR]
// The stage starts as the benchmarks start it (BenchGame: headless, fixed seed, frames on the
// virtual clock), a finger drags the first character's hand every frame, and the frames are
// timed in blocks: a browser's clock is too coarse for one frame alone. The stage is played
// N times over in one process and the last round counts: a browser compiles the hot code
// better only after it has run a while. Prints one JSON line, with the start-up sequence's own
// waits (the virtual time to a menu that takes touches) beside the figures.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "BenchGame.h"

namespace {

constexpr int kBlock = 10;

struct Round {
  std::vector<double> blockMeans;
  int frames = 0;
  double totalUs = 0;

  double MedianUs() const {
    if (blockMeans.empty()) return 0;
    std::vector<double> sorted = blockMeans;
    std::sort(sorted.begin(), sorted.end());
    return sorted[sorted.size() / 2];
  }
  double MeanUs() const { return frames ? totalUs / frames : 0; }
};

Round Measure(BenchGame& game, int frames) {
  Round round;
  for (int done = 0; done + kBlock <= frames; done += kBlock) {
    bool inPlay = true;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kBlock; ++i) {
      game.HoldDrag();
      game.Tick();
      inPlay = inPlay && game.InPlay();
    }
    const double us =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    if (!inPlay) continue;
    round.blockMeans.push_back(us / kBlock);
    round.frames += kBlock;
    round.totalUs += us;
  }
  return round;
}

struct Settings {
  int stage = 0;
  int frames = 600;
  int rounds = 3;
  std::string assets;
};

bool Parse(int argc, char** argv, Settings& settings) {
  if (argc < 2) return false;
  settings.stage = std::atoi(argv[1]);
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--assets" && i + 1 < argc) {
      settings.assets = argv[++i];
    } else if (arg == "--rounds" && i + 1 < argc) {
      settings.rounds = std::atoi(argv[++i]);
    } else {
      settings.frames = std::atoi(argv[i]);
    }
  }
  return settings.stage >= 1 && settings.frames >= kBlock && settings.rounds >= 1;
}

}  // namespace

int main(int argc, char** argv) {
  Settings settings;
  if (!Parse(argc, argv, settings)) {
    std::fprintf(stderr,
                 "usage: posewall_stage_frames STAGE [FRAMES] [--rounds N] [--assets DIR]\n");
    return 2;
  }
  std::string rounds;
  Round last;
  double startupWaits = 0;
  for (int r = 0; r < settings.rounds; ++r) {
    std::string error;
    auto game = BenchGame::Start("stage_frames", settings.stage, false, error, settings.assets);
    if (!game) {
      std::fprintf(stderr, "posewall_stage_frames: %s\n", error.c_str());
      return 1;
    }
    startupWaits = game->startupWaits();
    last = Measure(*game, settings.frames);
    char text[32];
    std::snprintf(text, sizeof text, "%s%.2f", r ? ", " : "", last.MedianUs());
    rounds += text;
  }
  std::printf(
      "{\"stage\": %d, \"frames\": %d, \"framesInPlay\": %d, \"medianUs\": %.2f, "
      "\"meanUs\": %.2f, \"roundMedianUs\": [%s], \"startupWaitsSeconds\": %.4f}\n",
      settings.stage, settings.frames, last.frames, last.MedianUs(), last.MeanUs(), rounds.c_str(),
      startupWaits);
  std::fflush(stdout);
  return last.frames ? 0 : 1;
}
