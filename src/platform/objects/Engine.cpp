/*
 * Builds an engine from its parts, runs its frames and takes it down. Construction makes the
 * engine current and remembers the one before, destruction puts that one back, so engines nest
 * like a stack. Step fixes the order in which the clock, scene, routines, tweens and systems take
 * their turns.
 */
#include "platform/objects/Engine.h"

#include <cassert>

#include "platform/objects/EngineConfig.h"
#include "platform/objects/Transform.h"

namespace engine {

namespace {
Engine* g_current = nullptr;
uint32_t g_nextSerial = 1;
}  // namespace

// Null when no engine runs or the id is not valid; an id from another engine trips the assert in
// debug builds.
Object* ResolveObject(ObjectId id) {
  if (!g_current || !id.valid()) return nullptr;
  assert(id.engine == g_current->serial() && "an id from another engine was resolved");
  return g_current->objects().Get(id);
}

Engine::Engine() : Engine(EngineConfig{}) {}

// Members are initialised in the order the class declares them: config_ comes first because the
// seed and screen size are read from it, and scene_ follows the objects, clock and routines it is
// given.
Engine::Engine(EngineConfig config)
    : config_(std::make_unique<const EngineConfig>(std::move(config))),
      serial_(g_nextSerial++),
      previous_(g_current),
      objects_(serial_),
      random_(config_->seed),
      routines_(clock_),
      tweens_([this](OwnerKey key) { return objects_.GetByKey(key) != nullptr; }),
      scene_(objects_, routines_, clock_),
      screenWidth_(config_->screenWidth),
      screenHeight_(config_->screenHeight) {
  g_current = this;
  log_.set_echo(config_->echoLog);
  log_.set_echo_level(config_->echoLevel);
  types_.Register<Transform>();
}

Engine::~Engine() {
  assert(g_current == this && "engines end in the reverse order they began");
  // The scene goes first, while systems, routines and tweens still exist. g_current is restored
  // last, so end actions and context values can still reach this engine as they end.
  scene_.Clear(false);
  systems_.clear();
  routines_.Clear();
  tweens_.Clear();
  while (!atEnd_.empty()) {
    // Taken off the list before it runs, so an action may call AtEnd itself; the loop then runs
    // the new one next.
    auto action = std::move(atEnd_.back());
    atEnd_.pop_back();
    action();
  }
  context_.Clear();
  g_current = previous_;
}

Engine& Engine::current() {
  assert(g_current && "no engine is running");
  return *g_current;
}

bool Engine::hasCurrent() {
  return g_current != nullptr;
}

void Engine::SetScreenSize(int width, int height) {
  // Sizes below 1 become 1, so 0 by 720 is stored as 1 by 720.
  screenWidth_ = width > 0 ? width : 1;
  screenHeight_ = height > 0 ? height : 1;
}

void Engine::Step(double realDelta) {
  clock_.BeginFrame(realDelta);  // 1
  for (auto& s : systems_) s->BeginFrame();
  scene_.RunStarts();                                                   // 2
  RunFixedSteps();                                                      // 3
  for (auto& s : systems_) s->ProcessInput();                           // 4
  scene_.RunUpdate();                                                   // 5
  routines_.ResumeFrameWaits();                                         // 6
  tweens_.Update(clock_.frameDeltaTime(), clock_.unscaledDeltaTime());  // 7
  for (auto& s : systems_) s->Animate(clock_.frameDeltaTime());         // 8
  scene_.RunLateUpdate();                                               // 9
  scene_.ProcessDestroys();                                             // 10
  for (auto& s : systems_) s->EndFrame();
  if (!config_->headless) {
    for (auto& s : systems_) s->Render();  // 11
  }
}

void Engine::RunFixedSteps() {
  // A frame runs as many fixed steps as the clock hands out, which may be none.
  while (clock_.TakeFixedStep()) {
    clock_.set_inFixedStep(true);
    scene_.RunFixedUpdate();
    for (auto& s : systems_) s->FixedStep(Clock::kFixedDelta);
    clock_.set_inFixedStep(false);
    ++fixedSteps_;
    // The count is raised first, so the routines are given the number of the step just finished,
    // starting at 1.
    routines_.ResumeAfterFixedStep(fixedSteps_);
  }
}

}  // namespace engine
