#pragma once

class LevelController;

// Wires a stage once it has been built: numbers its characters, pairs them with their shadows,
// prepares the in-game screen's markers and starts the walls.
class LevelAssembly {
 public:
  static void Init(LevelController& level);
};
