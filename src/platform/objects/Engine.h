#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/objects/EngineContext.h"
#include "platform/objects/EngineSystem.h"
#include "platform/objects/Log.h"
#include "platform/objects/ObjectTable.h"
#include "platform/objects/RandomSource.h"
#include "platform/objects/Scene.h"
#include "platform/objects/TypeRegistry.h"
#include "platform/routines/Clock.h"
#include "platform/routines/RoutineScheduler.h"
#include "platform/routines/TweenManager.h"

namespace engine {

struct EngineConfig;

// Runs the frame over the scene, the routines, the tweens and the systems the modules above
// add; the values those modules keep per engine live in its context. Facades (Time, Prefs,
// Resources, ...) reach the current engine: the most recently constructed one still alive.
// An engine made here has no module installed: InstallEngineModules makes the whole engine.
class Engine {
 public:
  Engine();
  explicit Engine(EngineConfig config);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine& current();
  static bool hasCurrent();
  // Distinct for every engine a process makes; the ids of its objects carry it.
  uint32_t serial() const { return serial_; }

  // One frame of `realDelta` seconds, in the fixed order every game component relies on.
  void Step(double realDelta);
  // One frame of the virtual clock: 1 / target frame rate.
  void StepVirtual() { Step(clock_.virtualFrameDelta()); }

  const EngineConfig& config() const { return *config_; }
  Clock& clock() { return clock_; }
  Scene& scene() { return scene_; }
  RoutineScheduler& routines() { return routines_; }
  ObjectTable& objects() { return objects_; }
  Log& log() { return log_; }
  RandomSource& random() { return random_; }
  TweenManager& tweens() { return tweens_; }
  TypeRegistry& types() { return types_; }
  EngineContext& context() { return context_; }
  // This engine's value of type T (see EngineContext::Get).
  template <class T>
  T& Get() {
    return context_.Get<T>();
  }
  // Runs when the engine ends, once the scene, systems, routines and tweens are gone and
  // before the context's values end; the newest first.
  void AtEnd(std::function<void()> action) { atEnd_.push_back(std::move(action)); }

  int screenWidth() const { return screenWidth_; }
  int screenHeight() const { return screenHeight_; }
  void SetScreenSize(int width, int height);
  bool fullScreen() const { return fullScreen_; }
  void set_fullScreen(bool on) { fullScreen_ = on; }
  // Never-sleep setting: -1 means the screen never dims.
  int sleepTimeout() const { return sleepTimeout_; }
  void set_sleepTimeout(int value) { sleepTimeout_ = value; }
  bool multiTouchEnabled() const { return multiTouch_; }
  void set_multiTouchEnabled(bool on) { multiTouch_ = on; }

  void Quit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }
  int64_t fixedStepsCompleted() const { return fixedSteps_; }

  // Systems run in the order they were added. The engine owns them.
  template <class T>
  T& AddSystem(std::unique_ptr<T> system) {
    T& ref = *system;
    systems_.push_back(std::move(system));
    return ref;
  }
  template <class T>
  T* FindSystem() const {
    for (const auto& s : systems_) {
      if (auto* typed = dynamic_cast<T*>(s.get())) return typed;
    }
    return nullptr;
  }

 private:
  void RunFixedSteps();

  std::unique_ptr<const EngineConfig> config_;
  uint32_t serial_;
  Engine* previous_ = nullptr;
  Log log_;
  ObjectTable objects_;
  Clock clock_;
  RandomSource random_;
  RoutineScheduler routines_;
  TypeRegistry types_;
  TweenManager tweens_;
  EngineContext context_;
  std::vector<std::function<void()>> atEnd_;
  std::vector<std::unique_ptr<EngineSystem>> systems_;
  Scene scene_;
  int screenWidth_;
  int screenHeight_;
  int sleepTimeout_ = 0;
  bool fullScreen_ = false;
  bool multiTouch_ = true;
  bool quitRequested_ = false;
  int64_t fixedSteps_ = 0;
};

}  // namespace engine
