#include <gtest/gtest.h>

#include <string>

#include "TestContext.h"
#include "app/GameTypes.h"
#include "core/LevelController.h"
#include "flow/LevelAssembly.h"
#include "platform/assets/AssetStore.h"
#include "platform/assets/Objects.h"
#include "platform/assets/Template.h"
#include "platform/objects/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/render/MeshRenderer.h"

namespace {

using engine::testing::TestContext;

class ContentTest : public ::testing::Test {
 protected:
  ContentTest() { RegisterGameTypes(ctx_.engine().types()); }
  // Loads the template at `path` and makes it in the scene; a fatal failure when it cannot.
  void Spawn(const std::string& path, engine::GameObject*& made) {
    std::string error;
    auto tpl = ctx_.engine().Get<engine::AssetStore>().LoadTemplate(path, &error);
    ASSERT_TRUE(tpl) << error;
    made = engine::Instantiate(*tpl);
    ASSERT_NE(made, nullptr) << path;
  }
  TestContext ctx_;
};

TEST_F(ContentTest, TheHeroTemplateLoads) {
  std::string error;
  EXPECT_TRUE(
      ctx_.engine().Get<engine::AssetStore>().LoadTemplate("Prefabs/Characters/Hero", &error))
      << error;
}

TEST_F(ContentTest, EveryStageLoadsWithAShadowPerCharacter) {
  for (int stage = 1; stage <= 15; ++stage) {
    const std::string path = "Prefabs/Stages/Stage" + std::to_string(stage);
    engine::GameObject* made = nullptr;
    Spawn(path, made);
    if (HasFatalFailure()) return;
    auto* level = made->GetComponent<LevelController>();
    ASSERT_NE(level, nullptr) << path;
    LevelAssembly::Init(*level);
    EXPECT_EQ(level->playerShadows.size(), level->playerMovements.size()) << path;
    EXPECT_EQ(level->playerMovements.size(), stage >= 11 ? 2u : 1u) << path;
    EXPECT_FALSE(ctx_.log().Contains(engine::LogLevel::Warning, "does not match")) << path;
    ctx_.scene().DestroyImmediate(made);
  }
}

// What surrounds the lane and the pale rims round the openings are only drawn: a collider there
// would cost every physics step and could catch a wall or a falling body.
TEST_F(ContentTest, SceneryAndRimsAreOnlyDrawn) {
  for (int stage = 1; stage <= 15; ++stage) {
    const std::string path = "Prefabs/Stages/Stage" + std::to_string(stage);
    engine::GameObject* made = nullptr;
    Spawn(path, made);
    if (HasFatalFailure()) return;
    engine::GameObject* scenery = made->Find("Scenery");
    ASSERT_NE(scenery, nullptr) << path;
    EXPECT_GT(scenery->GetComponentsInChildren<engine::MeshRenderer>(true).size(), 10u) << path;
    EXPECT_TRUE(scenery->GetComponentsInChildren<engine::Collider>(true).empty()) << path;
    int rims = 0;
    for (auto* renderer : made->GetComponentsInChildren<engine::MeshRenderer>(true)) {
      engine::GameObject& object = renderer->gameObject();
      if (object.name().rfind("Rim", 0) != 0) continue;
      ++rims;
      EXPECT_EQ(object.GetComponent<engine::Collider>(), nullptr) << path << " " << object.name();
    }
    // The openings of two characters go without.
    EXPECT_EQ(rims > 0, stage <= 10) << path;
    ctx_.scene().DestroyImmediate(made);
  }
}

}  // namespace
