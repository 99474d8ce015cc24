#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/GameApp.h"
#include "flow/UIManager.h"
#include "flow/UISTATE.h"
#include "platform/assets/AssetStore.h"
#include "platform/assets/Objects.h"
#include "platform/objects/Engine.h"
#include "presentation/ParticleManager.h"

namespace {

namespace fs = std::filesystem;

// The effects' manager and every effect in the content are ready before the menu shows: the
// first target popped in play would otherwise search the scene and read and parse a file inside
// that frame.
TEST(EffectPreload, EveryEffectIsReadyBeforeTheMenuShows) {
  const fs::path dir = fs::path(::testing::TempDir()) / "posewall_effect_preload";
  fs::remove_all(dir);
  Options options;
  options.headless = true;
  options.dataDir = dir.string();
  options.logLevel = "error";
  auto app = std::make_unique<GameApp>(options);
  std::string error;
  ASSERT_TRUE(app->Init(error)) << error;
  // Shown and taking touches: the start-up's curtain is gone.
  auto menuShown = [] {
    auto* ui = engine::FindObjectOfType<UIManager>();
    return ui && ui->currState == UISTATE::MENU && ui->mainMenu && ui->mainMenu->activeSelf() &&
           !(ui->raycast && ui->raycast->activeInHierarchy());
  };
  while (!menuShown() && app->engine().clock().realtimeSinceStartup() < 10) app->Tick();
  ASSERT_TRUE(menuShown());

  EXPECT_NE(engine::FindObjectOfType<ParticleManager>(), nullptr);
  const auto& store = app->engine().Get<engine::AssetStore>();
  int effects = 0;
  for (const auto& file : fs::directory_iterator(fs::path(POSEWALL_ASSET_DIR) / "Prefabs/VFX")) {
    if (file.path().extension() != ".json") continue;
    ++effects;
    const std::string path = "Prefabs/VFX/" + file.path().stem().string();
    EXPECT_TRUE(store.cached(path, engine::AssetKind::Template)) << path;
  }
  EXPECT_GT(effects, 0);
  app.reset();
  fs::remove_all(dir);
}

}  // namespace
