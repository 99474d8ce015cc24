#pragma once

namespace engine {

// Device and process settings of the current engine.
class Application {
 public:
  static int targetFrameRate();
  static void set_targetFrameRate(int fps);
  static void Quit();
  static bool isQuitting();
};

class Screen {
 public:
  static constexpr int kNeverSleep = -1;
  static int width();
  static int height();
  static int sleepTimeout();
  static void set_sleepTimeout(int value);
};

}  // namespace engine
