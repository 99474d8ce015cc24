/*
 * Runs the program from command line to exit code. RunMain parses the arguments and builds a
 * GameApp; Init starts the engine, loads any input script and builds the scene, in that order; Run
 * then ticks frames until the game quits or its time is up, and Finish writes the outputs asked
 * for. Each frame feeds due script events and the autoplayer's touches to the engine before
 * stepping it, either through a window or headless on virtual time. Input from the script, the
 * autoplayer and the window is kept apart during the run and merged only when it is recorded.
 */
#include "app/GameApp.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <sstream>
#include <string>

#include "app/Dump.h"
#include "app/GameTypes.h"
#include "app/OutputFile.h"
#include "core/GameManager.h"
#include "platform/all/EngineModules.h"
#if defined(__EMSCRIPTEN__)
#include "app/WebDriver.h"
#endif
#include "platform/assets/AssetStore.h"
#include "platform/assets/Objects.h"
#include "platform/assets/Template.h"
#include "platform/input/InputSystem.h"
#include "platform/objects/Engine.h"
#include "platform/objects/EngineConfig.h"
#include "platform/objects/Quote.h"
#include "platform/objects/Scene.h"
#if defined(__EMSCRIPTEN__)
#include "app/WebDriver.h"
#endif

namespace {

// Serves twice: as the scene to load, and as the file whose presence marks an installed assets
// folder.
constexpr const char* kScenePath = "Scenes/Game";
constexpr uintmax_t kMaxInputFileBytes = 64u << 20;

// Said beside a scene that cannot be loaded when it is the whole assets folder that is wrong.
std::string AssetsFolderTrouble(const std::filesystem::path& folder) {
  // The error_code overloads report trouble through ec instead of throwing while a message is
  // being put together.
  std::error_code ec;
  if (std::filesystem::is_directory(folder, ec)) return "";
  const bool exists = std::filesystem::exists(folder, ec);
  return " (the assets folder " + engine::Quote(folder) +
         (exists ? " is not a folder)" : " does not exist)");
}

}  // namespace

GameApp::GameApp(Options options) : options_(std::move(options)) {}

GameApp::~GameApp() = default;

std::string GameApp::DefaultDataDir() {
  char* path = SDL_GetPrefPath("posewall", "posewall");
  // SDL returns null when it has no such folder to offer; the fallback is relative to the working
  // directory.
  if (!path) return "posewall-data";
  std::string dir(path);
  SDL_free(path);
  return dir;
}

// Tries the installed folder beside the executable first, then the path set at build time, then
// "assets" in the working directory.
std::string GameApp::DefaultAssetsDir() {
#ifndef POSEWALL_INSTALLED_ASSETS_FROM_BIN
#define POSEWALL_INSTALLED_ASSETS_FROM_BIN "../share/posewall/assets"
#endif
  if (char* base = SDL_GetBasePath()) {
    std::filesystem::path installed =
        std::filesystem::path(base) / POSEWALL_INSTALLED_ASSETS_FROM_BIN;
    SDL_free(base);
    std::error_code ec;
    // Looks for the scene file, not just the folder, so an empty or unrelated folder at that place
    // is passed over.
    if (std::filesystem::is_regular_file(installed / (std::string(kScenePath) + ".json"), ec)) {
      return installed.lexically_normal().string();
    }
  }
#ifdef POSEWALL_ASSET_DIR
  return POSEWALL_ASSET_DIR;
#else
  return "assets";
#endif
}

// random_device yields an unsigned int, 32 bits on the usual platforms, so two draws fill the
// upper and lower halves.
uint64_t GameApp::FreshSeed() {
  std::random_device device;
  return (uint64_t{device()} << 32) ^ uint64_t { device() };
}

// The order matters: the types must be registered before the scene is instantiated, and LoadInput
// needs the engine's clock to expand the script.
bool GameApp::Init(std::string& error) {
  StartEngine();
  RegisterGameTypes(engine_->types());
  if (!LoadInput(error) || !BuildScene(error)) return false;
  if (options_.autoplay) {
    autoplayer_ = std::make_unique<Autoplayer>(*engine_, options_.seedSet ? options_.seed : 1);
    autoplayer_->set_recording(!options_.recordFile.empty());
  }
  return true;
}

void GameApp::StartEngine() {
  engine::EngineConfig config;
  config.assetsDir = options_.assetsDir.empty() ? DefaultAssetsDir() : options_.assetsDir;
  config.dataDir = options_.dataDir.empty() ? DefaultDataDir() : options_.dataDir;
  config.seed = options_.seedSet ? options_.seed : FreshSeed();
  std::string noWindow;
  if (!options_.headless) {
    glm::ivec2 size(options_.width > 0 ? options_.width : 540,
                    options_.height > 0 ? options_.height : 960);
    // Opened before the engine exists, because the engine's config depends on whether this worked.
    // The reason for a failure waits in noWindow until there is a log to put it in.
    window_ = WindowedDriver::Open(size, config.assetsDir, noWindow);
  }
  config.headless = !window_;
  // An explicit size wins in either mode. The default follows what was really opened: if the
  // window failed, the run is headless and gets 1080x1920, not 540x960.
  config.screenWidth = options_.width > 0 ? options_.width : (window_ ? 540 : 1080);
  config.screenHeight = options_.height > 0 ? options_.height : (window_ ? 960 : 1920);
  engine::ParseLogLevel(options_.logLevel, config.echoLevel);
  engine_ = std::make_unique<engine::Engine>(config);
  engine::InstallEngineModules(*engine_);
  if (!options_.seedSet) {
    engine_->log().Info("random seed " + std::to_string(config.seed) + " (--seed " +
                        std::to_string(config.seed) + " repeats this run)");
  }
  if (!options_.headless && !window_) {
    engine_->log().Warning("cannot open a window: " + noWindow + "; running headless");
  }
  if (window_) {
    engine_->log().Info("window: " + window_->description());
    window_->Attach(*engine_);
    // The listener captures this, so the GameApp has to stay at the same address for as long as
    // the window can call it.
    window_->set_inputListener(
        [this](const engine::PointerEvent* pointer) { RecordWindowInput(pointer); });
    if (!options_.screenshotFile.empty()) window_->KeepFrames();
  }
}

bool GameApp::BuildScene(std::string& error) {
  std::string why;
  auto scene = engine_->Get<engine::AssetStore>().LoadTemplate(kScenePath, &why);
  if (!scene) {
    error = "cannot load the game scene: " + why + AssetsFolderTrouble(engine_->config().assetsDir);
    return false;
  }
  if (!engine::Instantiate(*scene)) {
    error = "cannot build the game scene (see the log)";
    return false;
  }
  return true;
}

bool GameApp::LoadInput(std::string& error) {
  if (options_.inputFile.empty()) return true;
  std::error_code ec;
  uintmax_t size = std::filesystem::file_size(options_.inputFile, ec);
  // ec is tested first, so a failed size query ends here before size is used. Folders and other
  // things that are not regular files are refused as well.
  if (ec || !std::filesystem::is_regular_file(options_.inputFile, ec)) {
    error = "cannot read input script " + options_.inputFile;
    return false;
  }
  // Checked before reading, so an oversized file is never pulled into memory.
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
  // The script is kept in two forms: script_ as it was read, which Finish records, and expanded_,
  // which FeedScript plays.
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
  // nextEvent_ only moves forward and the loop stops at the first event that is not yet due, so
  // expanded_ has to be in time order.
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

void GameApp::RecordWindowInput(const engine::PointerEvent* pointer) {
  InputEvent e;
  // The coming frame handles it: the one a script plays this time's events into.
  e.time = engine_->clock().realtimeSinceStartup();
  // A null pointer event stands for the back key, which has no position.
  if (!pointer) {
    e.kind = InputEvent::Kind::Back;
  } else {
    using Kind = engine::PointerEvent::Kind;
    e.kind = pointer->kind == Kind::Down ? InputEvent::Kind::Down
             : pointer->kind == Kind::Up ? InputEvent::Kind::Up
                                         : InputEvent::Kind::Move;
    e.x = pointer->x;
    e.y = pointer->y;
  }
  // Once the limit is reached, later window events are left out of the recording; the game itself
  // still gets them.
  if (windowEvents_.size() < kMaxInputEvents) windowEvents_.push_back(e);
}

void GameApp::TickWindowed() {
  // Closing the window ends the run as the leave dialog's confirm does.
  if (!window_->PumpEvents(*engine_)) {
    engine_->Quit();
    return;
  }
  // From here the order is fixed: events have to be injected before Step for this frame to handle
  // them, and the frame ends after the step.
  const double delta = window_->BeginFrame(*engine_);
  FeedScript();
  if (autoplayer_) autoplayer_->Tick();
  engine_->Step(options_.virtualClock ? engine_->clock().virtualFrameDelta() : delta);
  window_->EndFrame(*engine_, !options_.virtualClock);
}

// A negative runSeconds sets no limit. The small slack absorbs rounding: ten steps of 0.1 add up
// to 0.9999999999999999, which would otherwise allow one more frame in a one-second run.
bool GameApp::Running() {
  return !engine_->quitRequested() &&
         (options_.runSeconds < 0 ||
          engine_->clock().realtimeSinceStartup() + 1e-9 < options_.runSeconds);
}

int GameApp::Run() {
#if defined(__EMSCRIPTEN__)
  return WebDriver::Run(*this);
#else
  while (Running()) Tick();
  const std::string failure = StartupError();
  if (!failure.empty()) {
    // Kept in the log for the dump, said once on stderr below.
    engine_->log().set_echo(false);
    engine_->log().Error(failure);
    engine_->log().set_echo(true);
  }
  // An output asked for and not written is a failed run, whatever the game did.
  const bool written = Finish();
  if (!failure.empty()) {
    std::cerr << "posewall: cannot start: " << failure << "\n";
    return 1;
  }
  return written ? 0 : 1;
#endif
}

std::string GameApp::StartupError() const {
  GameManager* game = engine_->scene().FindObjectOfType<GameManager>();
  return game ? game->startupError() : std::string();
}

void GameApp::Tick() {
  if (window_) {
    TickWindowed();
    return;
  }
  FeedScript();
  if (autoplayer_) autoplayer_->Tick();
  engine_->StepVirtual();
}

// Tries every output even if an earlier one failed. The dump comes last, so its log holds the
// errors logged for the screenshot and the recording.
bool GameApp::Finish() {
  bool ok = true;
  auto fail = [&](const std::string& error) {
    engine_->log().Error(error);
    ok = false;
  };
  std::string error;
  if (!options_.screenshotFile.empty() && !window_) {
    fail("cannot write the screenshot to " +
         engine::Quote(std::filesystem::path(options_.screenshotFile)) +
         ": it needs a window, and this run had none");
  } else if (window_ && !options_.screenshotFile.empty() &&
             !window_->WriteScreenshot(options_.screenshotFile, error)) {
    fail(error);
  }
  if (!options_.recordFile.empty()) {
    // Everything the run injected, whoever injected it: the script, the autoplayer, the window.
    std::vector<InputEvent> recorded = script_;
    if (autoplayer_) {
      recorded.insert(recorded.end(), autoplayer_->injected().begin(),
                      autoplayer_->injected().end());
    }
    recorded.insert(recorded.end(), windowEvents_.begin(), windowEvents_.end());
    // Stable, so events with equal times keep their order within each source, such as a down
    // before its up. Between sources the script comes first, then the autoplayer, then the window.
    std::stable_sort(recorded.begin(), recorded.end(),
                     [](const InputEvent& a, const InputEvent& b) { return a.time < b.time; });
    if (!WriteOutputFile(options_.recordFile, FormatInputScript(recorded), error)) {
      fail("cannot write the recorded input to " +
           engine::Quote(std::filesystem::path(options_.recordFile)) + ": " + error);
    }
  }
  if (!options_.dumpFile.empty()) {
    nlohmann::json dump = BuildDump(*engine_);
    if (autoplayer_) {
      dump["autoplay"] = {{"wins", autoplayer_->wins()}, {"losses", autoplayer_->losses()}};
    }
    if (!WriteDump(dump, options_.dumpFile, error)) fail(error);
  }
  return ok;
}

int RunMain(int argc, const char* const* argv) {
  // argc may be 0 and argv[0] null, so both are checked before the name is used.
  const char* program = argc > 0 && argv && argv[0] ? argv[0] : "posewall";
  ParseResult parsed = ParseCommandLine(argc, argv);
  // A bad command line exits with 2 and prints the usage on stderr, even if --help was also given;
  // failures later on exit with 1. Requested help goes to stdout and exits with 0.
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
