#include "BenchGame.h"

#include <cmath>
#include <cstdlib>
#include <fstream>

#include "core/GameManager.h"
#include "core/LevelController.h"
#include "flow/UIManager.h"
#include "gameplay/PlayerMovement.h"
#include "gameplay/PointMovement.h"
#include "platform/assets/Objects.h"
#include "platform/input/InputSystem.h"
#include "platform/objects/Engine.h"
#include "platform/objects/Transform.h"
#include "platform/render/Camera.h"

namespace {

namespace fs = std::filesystem;

constexpr size_t kRightHand = 1;

}  // namespace

bool BenchGame::MenuReady() {
  auto* ui = engine::FindObjectOfType<UIManager>();
  return ui && ui->currState == UISTATE::MENU && ui->mainMenu && ui->mainMenu->activeSelf() &&
         !(ui->raycast && ui->raycast->activeInHierarchy());
}

fs::path BenchGame::DataDir(const std::string& name, int level) {
  fs::path dir = fs::temp_directory_path() / ("posewall_bench_" + name);
  fs::remove_all(dir);
  fs::create_directories(dir);
  if (level > 1) {
    std::ofstream(dir / "prefs.json") << "{\"_data\": \"{\\\"level\\\":" << level << "}\"}";
  }
  return dir;
}

std::unique_ptr<BenchGame> BenchGame::Start(const std::string& name, int level, bool windowed,
                                            std::string& error, const std::string& assets) {
  std::unique_ptr<BenchGame> game(new BenchGame());
  game->dir_ = DataDir(name, level);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  Options options;
  options.headless = !windowed;
  options.dataDir = game->dir_.string();
  options.assetsDir = assets;
  options.logLevel = "error";
  options.seed = 3;
  options.seedSet = true;
  // Frames back to back, as fast as they are drawn: the limiter would hide their cost.
  options.virtualClock = true;
  game->app_ = std::make_unique<GameApp>(options);
  if (!game->app_->Init(error)) return nullptr;
  if (windowed && !game->app_->window()) {
    error = "no window";
    return nullptr;
  }
  engine::Engine& engine = game->app_->engine();
  while (!MenuReady() && engine.clock().realtimeSinceStartup() < 10) game->Tick();
  game->startupWaits_ = engine.clock().realtimeSinceStartup();
  engine::FindObjectOfType<UIManager>()->UIState(UISTATE::INGAME, 0);
  engine::FindObjectOfType<GameManager>()->IsGameplay = true;
  for (int i = 0; i < 30; ++i) game->Tick();
  if (!game->InPlay()) {
    error = "the stage did not start";
    return nullptr;
  }
  return game;
}

BenchGame::~BenchGame() {
  app_.reset();
  std::error_code ec;
  fs::remove_all(dir_, ec);
}

bool BenchGame::InPlay() const {
  auto* game = engine::FindObjectOfType<GameManager>();
  return game && game->IsGameplay;
}

void BenchGame::HoldDrag() {
  auto* game = engine::FindObjectOfType<GameManager>();
  auto* input = app_->engine().FindSystem<engine::InputSystem>();
  engine::Camera* camera = engine::Camera::main();
  LevelController* level = game ? game->levelController() : nullptr;
  if (!input || !camera || !level || level->playerMovements.empty()) return;
  PlayerMovement* character = level->playerMovements.front().get();
  if (!character || character->movingPoints.size() <= kRightHand) return;
  PointMovement* hand = character->movingPoints[kRightHand].get();
  if (!hand) return;
  using Kind = engine::PointerEvent::Kind;
  if (dragFrames_ < 0) {
    const glm::vec3 at = camera->WorldToScreenPoint(hand->transform().position());
    input->Inject({Kind::Down, 0, at.x, at.y});
    start_ = glm::vec2(at);
    dragFrames_ = 0;
    return;
  }
  // Up and down by a fifth of the screen, about once a second.
  const float phase = static_cast<float>(++dragFrames_) * 0.1f;
  const float reach = 0.2f * static_cast<float>(app_->engine().screenHeight());
  input->Inject({Kind::Move, 0, start_.x, start_.y + reach * 0.5f * (1.f - std::cos(phase))});
}
