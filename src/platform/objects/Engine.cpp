#include "platform/objects/Engine.h"

#include <cassert>

#include "platform/assets/AssetStore.h"
#include "platform/persistence/PrefsStore.h"
#include "platform/routines/TweenManager.h"

namespace engine {

namespace {
Engine* g_current = nullptr;
uint64_t g_nextSerial = 1;
}  // namespace

void RegisterEngineTypes(TypeRegistry& types);
void AddEngineSystems(Engine& engine);

Object* ResolveObject(ObjectId id) {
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
  g_current = this;
  log_.set_echo(config_.echoLog);
  log_.set_echo_level(config_.echoLevel);
  RegisterEngineTypes(types_);
  AddEngineSystems(*this);
  if (!config_.dataDir.empty()) prefs_->Open(config_.dataDir);
}

Engine::~Engine() {
  assert(g_current == this && "engines end in the reverse order they began");
  scene_.Clear(false);
  systems_.clear();
  routines_.Clear();
  tweens_->Clear();
  prefs_->Save();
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
  screenWidth_ = width > 0 ? width : 1;
  screenHeight_ = height > 0 ? height : 1;
}

void Engine::Step(double realDelta) {
  clock_.BeginFrame(realDelta);  // 1
  for (auto& s : systems_) s->BeginFrame();
  scene_.RunStarts();                                                    // 2
  RunFixedSteps();                                                       // 3
  for (auto& s : systems_) s->ProcessInput();                            // 4
  scene_.RunUpdate();                                                    // 5
  routines_.ResumeFrameWaits();                                          // 6
  tweens_->Update(clock_.frameDeltaTime(), clock_.unscaledDeltaTime());  // 7
  for (auto& s : systems_) s->Animate(clock_.frameDeltaTime());          // 8
  scene_.RunLateUpdate();                                                // 9
  scene_.ProcessDestroys();                                              // 10
  for (auto& s : systems_) s->EndFrame();
  if (!config_.headless) {
    for (auto& s : systems_) s->Render();  // 11
  }
}

void Engine::RunFixedSteps() {
  while (clock_.TakeFixedStep()) {
    clock_.set_inFixedStep(true);
    scene_.RunFixedUpdate();
    for (auto& s : systems_) s->FixedStep(Clock::kFixedDelta);
    clock_.set_inFixedStep(false);
    ++fixedSteps_;
    routines_.ResumeAfterFixedStep(fixedSteps_);
  }
}

}  // namespace engine
