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
  // The render resolution: what width() and height() report from now on.
  static void SetResolution(int width, int height, bool fullScreen);
  static bool fullScreen();
  static int sleepTimeout();
  static void set_sleepTimeout(int value);
};

}  // namespace engine
