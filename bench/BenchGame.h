#pragma once

#include <filesystem>
#include <glm/glm.hpp>
#include <memory>
#include <string>

#include "app/GameApp.h"

// A game started for a benchmark in its own fresh data folder with the given level saved,
// headless or in a window of its default size (on the private X server: software GL), taken
// from the menu into play.
class BenchGame {
 public:
  // Null, with the reason, when the game cannot start or never reaches play.
  // `assets`: another content folder than the checkout's.
  static std::unique_ptr<BenchGame> Start(const std::string& name, int level, bool windowed,
                                          std::string& error, const std::string& assets = "");
  ~BenchGame();
  BenchGame(const BenchGame&) = delete;
  BenchGame& operator=(const BenchGame&) = delete;

  // The menu shows and takes touches (the start-up's curtain is gone).
  static bool MenuReady();

  GameApp& app() { return *app_; }
  // The start-up sequence's own waits: the virtual time it took to a menu that takes touches.
  double startupWaits() const { return startupWaits_; }
  void Tick() { app_->Tick(); }
  // The stage is being played: walls move, the character takes drags.
  bool InPlay() const;
  // Holds the first character's right hand and moves it a little every frame, as a finger
  // dragging it does; call before each frame.
  void HoldDrag();

 private:
  BenchGame() = default;
  static std::filesystem::path DataDir(const std::string& name, int level);

  std::filesystem::path dir_;
  std::unique_ptr<GameApp> app_;
  int dragFrames_ = -1;
  double startupWaits_ = 0;
  glm::vec2 start_{0.f};
};
