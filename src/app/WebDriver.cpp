#include "app/WebDriver.h"

#include <emscripten.h>

#include <string>

#include "app/Dump.h"
#include "app/GameApp.h"
#include "platform/audio/AudioSystem.h"
#include "platform/input/InputSystem.h"
#include "platform/objects/Engine.h"
#include "platform/persistence/PrefsStore.h"

namespace {

WebDriver* running = nullptr;
GameApp* runningApp = nullptr;

// The page's side (web/posewall-page.js): copy the data folder to the browser's storage, and
// tell the player that the game has stopped.
EM_JS(void, PagePersist, (), { Module.posewallPage.persist(); });
EM_JS(void, PageStopped, (), { Module.posewallPage.stopped(); });

}  // namespace

int WebDriver::Run(GameApp& app) {
  static WebDriver driver(app);
  running = &driver;
  runningApp = &app;
  // A record moved aside while opening the store reaches the browser's storage at once.
  driver.PersistNewSaves();
  emscripten_set_main_loop_arg(&WebDriver::Frame, &driver, 0, true);
  return 0;
}

void WebDriver::Frame(void* driver) {
  static_cast<WebDriver*>(driver)->OneFrame();
}

void WebDriver::OneFrame() {
  if (stopped_) return;
  if (app_.Running()) app_.Tick();
  PersistNewSaves();
  if (!app_.Running()) Stop();
}

void WebDriver::PersistNewSaves() {
  const engine::PrefsStore& store = app_.engine().Get<engine::PrefsStore>();
  // Opening the store, once its folder is filled, may move a record aside: that is copied to the
  // browser's storage as a save is.
  const int saves = store.saveCount() + (store.waiting() ? 0 : 1);
  if (saves == savesPersisted_) return;
  savesPersisted_ = saves;
  PagePersist();
}

void WebDriver::Stop() {
  stopped_ = true;
  emscripten_cancel_main_loop();
  engine::Engine& engine = app_.engine();
  if (auto* audio = engine.FindSystem<engine::AudioSystem>()) audio->Pause();
  engine.Get<engine::PrefsStore>().Save();
  app_.Finish();
  PersistNewSaves();
  PageStopped();
}

const char* WebDriver::Dump() {
  static std::string text;
  text = runningApp ? DumpText(BuildDump(runningApp->engine())) : "null";
  return text.c_str();
}

const char* WebDriver::ScreenDump() {
  static std::string text;
  text = runningApp ? DumpText(BuildScreenDump(runningApp->engine())) : "null";
  return text.c_str();
}

int64_t WebDriver::Frames() {
  return runningApp ? runningApp->engine().clock().frameCount() : 0;
}

void WebDriver::SetHidden(bool hidden) {
  if (!runningApp || (running && running->stopped_)) return;
  auto* audio = runningApp->engine().FindSystem<engine::AudioSystem>();
  if (!audio) return;
  if (hidden) {
    audio->Pause();
  } else {
    audio->Resume();
  }
}

void WebDriver::Back() {
  if (!runningApp || (running && running->stopped_)) return;
  if (auto* input = runningApp->engine().FindSystem<engine::InputSystem>()) input->InjectBack();
}

extern "C" {
EMSCRIPTEN_KEEPALIVE const char* posewall_dump() {
  return WebDriver::Dump();
}
EMSCRIPTEN_KEEPALIVE const char* posewall_screens() {
  return WebDriver::ScreenDump();
}
EMSCRIPTEN_KEEPALIVE double posewall_frames() {
  return static_cast<double>(WebDriver::Frames());
}
EMSCRIPTEN_KEEPALIVE void posewall_hidden(int hidden) {
  WebDriver::SetHidden(hidden != 0);
}
EMSCRIPTEN_KEEPALIVE void posewall_back() {
  WebDriver::Back();
}
}
