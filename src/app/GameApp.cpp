#include "app/GameApp.h"

#include <SDL.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "app/Dump.h"
#include "app/GameTypes.h"
#include "platform/AssetStore.h"
#include "platform/Engine.h"
#include "platform/InputSystem.h"
#include "platform/Objects.h"
#include "platform/Template.h"

namespace {

constexpr const char* kScenePath = "Scenes/Game";
constexpr uintmax_t kMaxInputFileBytes = 64u << 20;

}  // namespace

GameApp::GameApp(Options options) : options_(std::move(options)) {}

GameApp::~GameApp() = default;

std::string GameApp::DefaultDataDir() {
  char* path = SDL_GetPrefPath("posewall", "posewall");
  if (!path) return "posewall-data";
  std::string dir(path);
  SDL_free(path);
  return dir;
}

std::string GameApp::DefaultAssetsDir() {
#ifdef POSEWALL_ASSET_DIR
  return POSEWALL_ASSET_DIR;
#else
  return "assets";
#endif
}

bool GameApp::Init(std::string& error) {
  engine::EngineConfig config;
  config.headless = true;
  config.assetsDir = options_.assetsDir.empty() ? DefaultAssetsDir() : options_.assetsDir;
  config.dataDir = options_.dataDir.empty() ? DefaultDataDir() : options_.dataDir;
  config.seed = options_.seedSet ? options_.seed : 0;
  config.screenWidth = options_.width > 0 ? options_.width : 1080;
  config.screenHeight = options_.height > 0 ? options_.height : 1920;
  engine::ParseLogLevel(options_.logLevel, config.echoLevel);
  engine_ = std::make_unique<engine::Engine>(config);
  if (!options_.headless) {
    engine_->log().Info("No window on this build yet: running headless");
  }
  RegisterGameTypes(engine_->types());
  if (!LoadInput(error)) return false;

  std::string why;
  auto scene = engine_->assets().LoadTemplate(kScenePath, &why);
  if (!scene) {
    error = "cannot load the game scene: " + why;
    return false;
  }
  if (!engine::Instantiate(*scene)) {
    error = "cannot build the game scene (see the log)";
    return false;
  }
  if (options_.autoplay) {
    autoplayer_ = std::make_unique<Autoplayer>(*engine_, options_.seedSet ? options_.seed : 1);
    autoplayer_->set_recording(!options_.recordFile.empty());
  }
  return true;
}

bool GameApp::LoadInput(std::string& error) {
  if (options_.inputFile.empty()) return true;
  std::error_code ec;
  uintmax_t size = std::filesystem::file_size(options_.inputFile, ec);
  if (ec || !std::filesystem::is_regular_file(options_.inputFile, ec)) {
    error = "cannot read input script " + options_.inputFile;
    return false;
  }
  if (size > kMaxInputFileBytes) {
    error = "input script " + options_.inputFile + " is larger than 64 MiB";
    return false;
  }
  std::ifstream in(options_.inputFile, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  InputScriptResult parsed = ParseInputScript(text.str());
  if (!parsed.ok) {
    error = options_.inputFile + ": " + parsed.error;
    return false;
  }
  script_ = std::move(parsed.events);
  std::string expandError;
  expanded_ = ExpandInputEvents(script_, engine_->clock().virtualFrameDelta(), &expandError);
  if (!expandError.empty()) {
    error = options_.inputFile + ": " + expandError;
    return false;
  }
  return true;
}

void GameApp::FeedScript() {
  auto* input = engine_->FindSystem<engine::InputSystem>();
  double now = engine_->clock().realtimeSinceStartup();
  // An event belongs to the frame that starts closest to its time.
  double due = now + engine_->clock().virtualFrameDelta() * 0.5;
  while (input && nextEvent_ < expanded_.size() && expanded_[nextEvent_].time <= due) {
    const InputEvent& e = expanded_[nextEvent_++];
    using Kind = engine::PointerEvent::Kind;
    switch (e.kind) {
      case InputEvent::Kind::Back:
        input->InjectBack();
        break;
      case InputEvent::Kind::Down:
        input->Inject({Kind::Down, 0, e.x, e.y});
        break;
      case InputEvent::Kind::Up:
        input->Inject({Kind::Up, 0, e.x, e.y});
        break;
      default:
        input->Inject({Kind::Move, 0, e.x, e.y});
        break;
    }
  }
}

int GameApp::Run() {
  engine::Clock& clock = engine_->clock();
  while (!engine_->quitRequested() &&
         (options_.runSeconds < 0 || clock.realtimeSinceStartup() + 1e-9 < options_.runSeconds)) {
    Tick();
  }
  Finish();
  return 0;
}

void GameApp::Tick() {
  FeedScript();
  if (autoplayer_) autoplayer_->Tick();
  engine_->StepVirtual();
}

void GameApp::Finish() {
  if (!options_.recordFile.empty()) {
    std::ofstream out(options_.recordFile, std::ios::binary | std::ios::trunc);
    out << FormatInputScript(autoplayer_ ? autoplayer_->injected() : script_);
    if (!out) engine_->log().Error("cannot write recorded input " + options_.recordFile);
  }
  if (!options_.dumpFile.empty()) {
    std::string error;
    nlohmann::json dump = BuildDump(*engine_);
    if (autoplayer_) {
      dump["autoplay"] = {{"wins", autoplayer_->wins()}, {"losses", autoplayer_->losses()}};
    }
    if (!WriteDump(dump, options_.dumpFile, error)) engine_->log().Error(error);
  }
}

int RunMain(int argc, const char* const* argv) {
  const char* program = argc > 0 && argv && argv[0] ? argv[0] : "posewall";
  ParseResult parsed = ParseCommandLine(argc, argv);
  if (!parsed.ok) {
    std::cerr << "posewall: " << parsed.error << "\n\n" << Usage(program);
    return 2;
  }
  if (parsed.options.help) {
    std::cout << Usage(program);
    return 0;
  }
  if (parsed.options.version) {
    std::cout << "posewall " << POSEWALL_VERSION << "\n";
    return 0;
  }
  GameApp app(parsed.options);
  std::string error;
  if (!app.Init(error)) {
    std::cerr << "posewall: " << error << "\n";
    return 1;
  }
  return app.Run();
}
