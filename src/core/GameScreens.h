#pragma once

// What the game controller asks of the screens when a game ends. The screen controller
// implements it and hands itself to the controller (GameManager::set_screens).
class GameScreens {
 public:
  virtual ~GameScreens() = default;

  // The win or the lose screen, from now on.
  virtual void ShowResult(bool win) = 0;
};
