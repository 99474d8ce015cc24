#pragma once

#include <cstdint>

class GameApp;

// The browser side of a run. The browser calls the game's frame (GameApp::Tick, the same one the
// desktop loop calls) once per animation frame on the real clock; nothing here waits or paces.
// After a frame that saved the record, the data folder is copied to the browser's storage, so
// closing the tab right after a win keeps the win. When the game quits (the leave dialog's YES)
// the frames stop, the record is saved and the page says the tab can be closed.
class WebDriver {
 public:
  // Starts the browser's frames and does not return to its caller (Emscripten unwinds main()
  // while its locals, the running game among them, stay alive).
  static int Run(GameApp& app);
  // The page's window.posewall: the dump as --dump writes it, the frames run, the back key.
  static const char* Dump();
  static const char* ScreenDump();
  static int64_t Frames();
  static void Back();
  // The tab hidden or shown again: the game's sound holds where it is and carries on, as when
  // a desktop window loses and regains the focus.
  static void SetHidden(bool hidden);

 private:
  explicit WebDriver(GameApp& app) : app_(app) {}
  static void Frame(void* driver);
  void OneFrame();
  void PersistNewSaves();
  void Stop();

  GameApp& app_;
  int savesPersisted_ = -1;
  bool stopped_ = false;
};
