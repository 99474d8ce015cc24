#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/Autoplayer.h"
#include "app/CommandLine.h"
#include "app/InputScript.h"
#include "app/WindowedDriver.h"

namespace engine {
class Engine;
}

// One run of the game: builds the engine from the options, loads the scene, advances frames
// until told to stop, and writes the dump and the recorded input at exit.
class GameApp {
 public:
  explicit GameApp(Options options);
  ~GameApp();

  // Sets everything up; false with a message in `error` (the exit code is then 1).
  bool Init(std::string& error);
  // Runs until quit or until the run time is over; returns the exit code. In the browser it
  // hands the frames to the browser and returns at once.
  int Run();
  // Whether another frame is due: no quit asked for and the run time not yet over.
  bool Running();
  // One frame: the script's due events, the autoplayer's touches, then the engine's frame.
  // In a window, first the window's events, and the frame is drawn, shown and paced.
  void Tick();
  // Writes the recorded input and the dump, as at exit.
  // Writes the screenshot, recorded input and dump asked for; false when one could not be.
  bool Finish();
  engine::Engine& engine() { return *engine_; }
  Autoplayer* autoplayer() { return autoplayer_.get(); }
  // Null when running headless (asked for, or for want of a display).
  WindowedDriver* window() { return window_.get(); }

  static std::string DefaultDataDir();
  // An installed game's content (../share/posewall/assets beside its folder), else the
  // content of the checkout it was built from.
  static std::string DefaultAssetsDir();

 private:
  // A new seed for every launch that was given none, so the random stages past the last
  // level differ from one launch to the next.
  static uint64_t FreshSeed();
  // The window (unless headless, or none can be opened) and the engine sized to it.
  void StartEngine();
  bool LoadInput(std::string& error);
  // The game's scene, instantiated from its template.
  bool BuildScene(std::string& error);
  // Why the game gave up during its launch, or empty.
  std::string StartupError() const;
  // Injects the script's events that are due by the coming frame.
  void FeedScript();
  void TickWindowed();
  void RecordWindowInput(const engine::PointerEvent* pointer);

  Options options_;
  // Declared before the engine so that the GL context outlives the renderer the engine owns.
  std::unique_ptr<WindowedDriver> window_;
  std::unique_ptr<engine::Engine> engine_;
  std::vector<InputEvent> windowEvents_;
  std::vector<InputEvent> script_;
  std::vector<InputEvent> expanded_;
  size_t nextEvent_ = 0;
  std::unique_ptr<Autoplayer> autoplayer_;
};

// The whole program: parse, run, exit code (2 for a bad command line).
int RunMain(int argc, const char* const* argv);
