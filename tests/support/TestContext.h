#pragma once

#include <cmath>
#include <memory>
#include <string>

#include "platform/all/EngineModules.h"
#include "platform/objects/Engine.h"
#include "platform/objects/EngineConfig.h"
#include "platform/objects/GameObject.h"
#include "platform/objects/Transform.h"

namespace engine::testing {

// A fresh headless engine for one test, advanced on the virtual clock:
//   TestContext ctx;  auto& mover = ctx.Add<Mover>("mover");  ctx.Run(1.0);
class TestContext {
 public:
  static EngineConfig DefaultConfig() {
    EngineConfig config;
    config.echoLog = false;
#ifdef POSEWALL_ASSET_DIR
    config.assetsDir = POSEWALL_ASSET_DIR;
#endif
    return config;
  }

  explicit TestContext(EngineConfig config = DefaultConfig())
      : engine_(std::make_unique<Engine>(std::move(config))) {
    InstallEngineModules(*engine_);
  }

  Engine& engine() {
    return *engine_;
  }
  Scene& scene() {
    return engine_->scene();
  }
  Log& log() {
    return engine_->log();
  }

  GameObject& Create(std::string name, GameObject* parent = nullptr) {
    return engine_->scene().CreateObject(std::move(name), parent);
  }
  template <class T>
  T& Add(std::string name, GameObject* parent = nullptr) {
    return *Create(std::move(name), parent).AddComponent<T>();
  }

  void Frames(int count) {
    for (int i = 0; i < count; ++i) engine_->StepVirtual();
  }
  // Steps whole virtual frames until `seconds` of real time have passed.
  void Run(double seconds) {
    int frames = static_cast<int>(std::llround(seconds / engine_->clock().virtualFrameDelta()));
    Frames(frames);
  }

 private:
  std::unique_ptr<Engine> engine_;
};

}  // namespace engine::testing
