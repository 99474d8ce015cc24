/*
 * Builds the engine's subsystems and drives them one frame at a time. Construction makes an engine
 * the current one and destruction hands that place back to the engine before it, so engines nest
 * like a stack. Step advances the clock, then runs starts, fixed steps, updates, routines, tweens,
 * late updates and destroys in that order.
 */
#include "platform/Engine.h"

#include <cassert>

#include "platform/AssetStore.h"
#include "platform/PrefsStore.h"
#include "platform/TweenManager.h"

namespace engine {

namespace {
Engine* g_current = nullptr;
uint64_t g_nextSerial = 1;
}  // namespace

void RegisterEngineTypes(TypeRegistry& types);

Object* ResolveObject(ObjectId id) {
  // An invalid id resolves to null, and so does any id while no engine is running.
  return g_current && id.valid() ? g_current->objects().Get(id) : nullptr;
}

Engine::Engine(EngineConfig config)
    : config_(std::move(config)),
      serial_(g_nextSerial++),
      previous_(g_current),
      random_(config_.seed),
      routines_(clock_),
      prefs_(std::make_unique<PrefsStore>(log_)),
      assets_(std::make_unique<AssetStore>(log_, clock_, scene_, types_, config_.assetsDir)),
      tweens_(std::make_unique<TweenManager>()),
      scene_(objects_, routines_, clock_),
      screenWidth_(config_.screenWidth),
      screenHeight_(config_.screenHeight) {
  // Set before the types are registered and the prefs opened, so code run from there already finds
  // this engine through current().
  g_current = this;
  log_.set_echo(config_.echoLog);
  log_.set_echo_level(config_.echoLevel);
  RegisterEngineTypes(types_);
  if (!config_.dataDir.empty()) prefs_->Open(config_.dataDir);
}

Engine::~Engine() {
  assert(g_current == this && "engines end in the reverse order they began");
  // The scene is cleared while this engine is still current, so teardown code that calls current()
  // gets this one.
  scene_.Clear(false);
  routines_.Clear();
  tweens_->Clear();
  prefs_->Save();
  g_current = previous_;
}

Engine& Engine::current() {
  assert(g_current && "no engine is running");
  return *g_current;
}

bool Engine::hasCurrent() { return g_current != nullptr; }

void Engine::SetScreenSize(int width, int height) {
  // Sizes of 0 or less become 1, so dividing by either one cannot be a division by zero.
  screenWidth_ = width > 0 ? width : 1;
  screenHeight_ = height > 0 ? height : 1;
}

void Engine::Step(double realDelta) {
  clock_.BeginFrame(realDelta);                                   // 1
  scene_.RunStarts();                                             // 2
  RunFixedSteps();                                                // 3
  scene_.RunUpdate();                                             // 5
  routines_.ResumeFrameWaits();                                   // 6
  tweens_->Update(clock_.frameDeltaTime(), clock_.unscaledDeltaTime());  // 7
  scene_.RunLateUpdate();                                         // 9
  scene_.ProcessDestroys();                                       // 10
}

void Engine::RunFixedSteps() {
  while (clock_.TakeFixedStep()) {
    clock_.set_inFixedStep(true);
    scene_.RunFixedUpdate();
    // The flag is cleared and the count raised before routines resume, so they run outside the
    // fixed step and are given the number of the one just finished.
    clock_.set_inFixedStep(false);
    ++fixedSteps_;
    routines_.ResumeAfterFixedStep(fixedSteps_);
  }
}

}  // namespace engine
