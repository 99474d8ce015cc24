#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "TestContext.h"
#include "app/GameTypes.h"
#include "core/LevelController.h"
#include "flow/LevelAssembly.h"
#include "gameplay/PlayerMovement.h"
#include "platform/assets/AssetStore.h"
#include "platform/assets/MeshAsset.h"
#include "platform/assets/Objects.h"
#include "platform/assets/Template.h"
#include "platform/objects/GameObject.h"
#include "platform/objects/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/MeshRenderer.h"

namespace {

using engine::testing::TestContext;

// How tall a wall is: its check box rides a hand below its top.
constexpr float kWallHeight = 3.2f;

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
  // Every stage made in turn, checked, and destroyed after.
  void ForEachStage(const std::function<void(int number, const std::string& path,
                                             engine::GameObject& stage)>& check) {
    for (int stage = 1; stage <= 15; ++stage) {
      const std::string path = "Prefabs/Stages/Stage" + std::to_string(stage);
      engine::GameObject* made = nullptr;
      Spawn(path, made);
      if (HasFatalFailure()) return;
      check(stage, path, *made);
      if (HasFatalFailure()) return;
      ctx_.scene().DestroyImmediate(made);
    }
  }
  // Every wall of every stage with its slab's mesh.
  void ForEachWall(const std::function<void(const std::string& path, engine::GameObject& wall,
                                            const engine::MeshAsset& slab)>& check) {
    ForEachStage([&](int, const std::string& path, engine::GameObject& made) {
      engine::GameObject* walls = made.Find("Walls");
      ASSERT_NE(walls, nullptr) << path;
      for (size_t i = 0; i < walls->childCount(); ++i) {
        engine::GameObject& wall = *walls->child(i);
        const auto& slab = wall.Find("Slab")->GetComponent<engine::MeshRenderer>()->shape;
        ASSERT_NE(slab, nullptr) << path;
        check(path, wall, *slab);
        if (HasFatalFailure()) return;
      }
    });
  }
  // Stage 12 (two figures) made, assembled and run for a few frames, so that its pairs exist.
  void AssembleTwoFigureStage(engine::GameObject*& made, LevelController*& level,
                              engine::PhysicsWorld*& world) {
    Spawn("Prefabs/Stages/Stage12", made);
    if (HasFatalFailure()) return;
    level = made->GetComponent<LevelController>();
    ASSERT_NE(level, nullptr);
    LevelAssembly::Init(*level);
    ctx_.Frames(5);
    world = ctx_.engine().FindSystem<engine::PhysicsWorld>();
    ASSERT_NE(world, nullptr);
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
  ForEachStage([&](int stage, const std::string& path, engine::GameObject& made) {
    auto* level = made.GetComponent<LevelController>();
    ASSERT_NE(level, nullptr) << path;
    LevelAssembly::Init(*level);
    EXPECT_EQ(level->playerShadows.size(), level->playerMovements.size()) << path;
    EXPECT_EQ(level->playerMovements.size(), stage >= 11 ? 2u : 1u) << path;
    EXPECT_FALSE(ctx_.log().Contains(engine::LogLevel::Warning, "does not match")) << path;
  });
}

// What surrounds the lane and each wall's slab and rim are only drawn: a collider there would
// cost every physics step and could catch a wall or a falling body. The wall's solid boxes are
// not drawn: the slab is one mesh, with no seams between pieces.
TEST_F(ContentTest, SceneryAndWallLooksAreOnlyDrawnAndWallBoxesOnlySolid) {
  ForEachStage([&](int, const std::string& path, engine::GameObject& made) {
    engine::GameObject* scenery = made.Find("Scenery");
    ASSERT_NE(scenery, nullptr) << path;
    EXPECT_GT(scenery->GetComponentsInChildren<engine::MeshRenderer>(true).size(), 10u) << path;
    EXPECT_TRUE(scenery->GetComponentsInChildren<engine::Collider>(true).empty()) << path;
    engine::GameObject* walls = made.Find("Walls");
    ASSERT_NE(walls, nullptr) << path;
    for (size_t i = 0; i < walls->childCount(); ++i) {
      engine::GameObject& wall = *walls->child(i);
      for (const char* look : {"Slab", "Rim"}) {
        engine::GameObject* part = wall.Find(look);
        ASSERT_NE(part, nullptr) << path << " " << wall.name() << " " << look;
        auto* renderer = part->GetComponent<engine::MeshRenderer>();
        ASSERT_NE(renderer, nullptr) << path << " " << wall.name() << " " << look;
        EXPECT_NE(renderer->shape, nullptr) << path << " " << wall.name() << " " << look;
        EXPECT_EQ(part->GetComponent<engine::Collider>(), nullptr) << path << " " << look;
      }
      for (size_t k = 0; k < wall.childCount(); ++k) {
        engine::GameObject& block = *wall.child(k);
        if (block.tag() != "Wall") continue;
        EXPECT_NE(block.GetComponent<engine::Collider>(), nullptr) << path << " " << block.name();
        EXPECT_EQ(block.GetComponent<engine::MeshRenderer>(), nullptr) << path << block.name();
      }
    }
  });
}

// Whether the wall's face, seen straight on, covers the point (x, y) of the wall's own space.
bool FaceCovers(const engine::MeshAsset& mesh, glm::vec2 p) {
  const auto& v = mesh.vertices;
  const auto& index = mesh.indices;
  for (size_t i = 0; i + 2 < index.size(); i += 3) {
    const glm::vec3 a = v[index[i]].position;
    const glm::vec3 b = v[index[i + 1]].position;
    const glm::vec3 c = v[index[i + 2]].position;
    if (v[index[i]].normal.z < 0.9f) continue;  // the cut faces, not the face
    auto side = [&](glm::vec3 s, glm::vec3 t) {
      return (t.x - s.x) * (p.y - s.y) - (t.y - s.y) * (p.x - s.x);
    };
    const float d0 = side(a, b);
    const float d1 = side(b, c);
    const float d2 = side(c, a);
    if ((d0 >= 0 && d1 >= 0 && d2 >= 0) || (d0 <= 0 && d1 <= 0 && d2 <= 0)) return true;
  }
  return false;
}

// The slab has real openings: where a target sits the face is cut away, while the wall's top
// corners are covered; the solid boxes never stand where a target is.
TEST_F(ContentTest, EveryWallIsCutThroughAtItsTargets) {
  ForEachWall([](const std::string& path, engine::GameObject& wall, const engine::MeshAsset& slab) {
    const glm::vec3 high = slab.high;
    EXPECT_TRUE(FaceCovers(slab, {high.x - 0.05f, high.y - 0.05f})) << path << wall.name();
    EXPECT_TRUE(FaceCovers(slab, {-high.x + 0.05f, high.y - 0.05f})) << path << wall.name();
    int targets = 0;
    for (size_t k = 0; k < wall.childCount(); ++k) {
      engine::GameObject& target = *wall.child(k);
      if (target.name().rfind("Target", 0) != 0) continue;
      ++targets;
      const glm::vec3 at = target.transform().localPosition();
      EXPECT_FALSE(FaceCovers(slab, {at.x, at.y}))
          << path << " " << wall.name() << " " << target.name();
    }
    EXPECT_GE(targets, 5) << path << " " << wall.name();
  });
}

// A wall's cover is what lets the renderer skip what the wall hides: its face must be solid
// everywhere over the cover's solid box outside its openings' box, and every target must lie
// within the openings' box.
TEST_F(ContentTest, EveryWallsCoverIsSolidOutsideItsOpenings) {
  constexpr float kStep = 0.05f;
  ForEachWall([](const std::string& path, engine::GameObject& wall, const engine::MeshAsset& slab) {
    const engine::MeshAsset::Cover& cover = slab.cover;
    ASSERT_TRUE(cover.present) << path << " " << wall.name();
    EXPECT_FLOAT_EQ(cover.z, slab.high.z) << path << " " << wall.name();
    // The far-away copy is drawn under the same cover.
    ASSERT_NE(slab.coarse, nullptr) << path << " " << wall.name();
    EXPECT_LT(slab.coarse->indices.size(), slab.indices.size()) << path << " " << wall.name();
    auto inOpenings = [&cover](float x, float y) {
      return x >= cover.openLow.x && x <= cover.openHigh.x && y >= cover.openLow.y &&
             y <= cover.openHigh.y;
    };
    for (const engine::MeshAsset* face : {&slab, slab.coarse.get()}) {
      int holes = 0;
      for (float x = cover.solidLow.x; x <= cover.solidHigh.x; x += kStep) {
        for (float y = cover.solidLow.y; y <= cover.solidHigh.y; y += kStep) {
          if (!inOpenings(x, y) && !FaceCovers(*face, {x, y})) ++holes;
        }
      }
      EXPECT_EQ(holes, 0) << path << " " << wall.name() << (face == &slab ? "" : " far");
    }
    for (size_t k = 0; k < wall.childCount(); ++k) {
      engine::GameObject& target = *wall.child(k);
      if (target.name().rfind("Target", 0) != 0) continue;
      const glm::vec3 at = target.transform().localPosition();
      EXPECT_TRUE(at.x > cover.openLow.x && at.x < cover.openHigh.x && at.y > cover.openLow.y &&
                  at.y < cover.openHigh.y)
          << path << " " << wall.name() << " " << target.name();
    }
  });
}

// A mesh file that is no mesh says what is wrong with it.
TEST(MeshAssetTest, RefusesBrokenMeshesWithTheReason) {
  const struct {
    const char* text;
    const char* says;
  } cases[] = {
      {"[1, 2]", "JSON object"},
      {R"({"positions": [0, 0], "normals": [0, 0], "indices": []})", "three a corner"},
      {R"({"positions": [0, 0, 0], "normals": [0, 0, 1], "indices": [0, 0, 1]})", "no corner"},
      {R"({"positions": [0, 0, 0], "normals": [0, 0, 1, 0, 0, 1], "indices": []})", "differ"},
      {R"({"positions": [0, 0, "x"], "normals": [0, 0, 1], "indices": []})", "finite"},
      {R"({"positions": [0, 0, 0], "normals": [0, 0, 1], "indices": [0, 0]})", "three a tri"},
      {R"({"positions": [], "normals": [], "indices": [], "cover": []})", "finite \"z\""},
      {R"({"positions": [], "normals": [], "indices": [],
           "coarse": {"positions": [], "normals": [], "indices": []}})",
       "its \"error\""},
      {R"({"positions": [], "normals": [], "indices": [], "coarse": {"error": 0.1}})",
       "\"coarse\": \"positions\""},
      {R"({"positions": [], "normals": [], "indices": [], "cover": {"z": 0, "solid": [0, 0, 1]}})",
       "\"solid\": [low x"},
      {R"({"positions": [], "normals": [], "indices": [],
           "cover": {"z": 0, "solid": [0, 0, 1, 1], "openings": [1, 0, 0, 1]}})",
       "\"openings\": [low x"},
  };
  for (const auto& c : cases) {
    engine::MeshAsset mesh;
    std::string error;
    EXPECT_FALSE(engine::MeshAsset::Parse(c.text, mesh, error)) << c.text;
    EXPECT_NE(error.find(c.says), std::string::npos) << c.text << ": " << error;
  }
  engine::MeshAsset mesh;
  std::string error;
  ASSERT_TRUE(engine::MeshAsset::Parse(
      R"({"positions": [0, 0, 0, 1, 0, 0, 0, 2, 0], "normals": [0, 0, 2, 0, 0, 1, 0, 0, 1],
          "indices": [0, 1, 2],
          "cover": {"z": 0.5, "solid": [-2, 0, 2, 3], "openings": [-1, 0, 1, 2]},
          "coarse": {"positions": [0, 0, 0, 1, 0, 0, 0, 1, 0], "normals": [0, 0, 1, 0, 0, 1, 0, 0, 1],
                     "indices": [0, 1, 2], "error": 0.01}})",
      mesh, error))
      << error;
  EXPECT_EQ(mesh.indices.size(), 3u);
  EXPECT_TRUE(mesh.cover.present);
  EXPECT_FLOAT_EQ(mesh.cover.z, 0.5f);
  EXPECT_EQ(mesh.cover.solidHigh, glm::vec2(2.f, 3.f));
  EXPECT_EQ(mesh.cover.openLow, glm::vec2(-1.f, 0.f));
  ASSERT_NE(mesh.coarse, nullptr);
  EXPECT_FLOAT_EQ(mesh.coarseError, 0.01f);
  EXPECT_FLOAT_EQ(mesh.coarse->high.y, 1.f);
  EXPECT_FLOAT_EQ(mesh.vertices[0].normal.z, 1.f);
  EXPECT_FLOAT_EQ(mesh.high.y, 2.f);
}

// A character's bones and drag points never form pairs with one another, while they do with
// the floor.
TEST_F(ContentTest, ACharacterNeverPairsWithItself) {
  engine::GameObject* made = nullptr;
  LevelController* level = nullptr;
  engine::PhysicsWorld* world = nullptr;
  AssembleTwoFigureStage(made, level, world);
  if (HasFatalFailure()) return;
  ASSERT_EQ(level->playerMovements.size(), 2u);
  std::vector<std::vector<engine::Collider*>> figures;
  for (const auto& player : level->playerMovements) {
    figures.push_back(player->gameObject().GetComponentsInChildren<engine::Collider>());
    ASSERT_GT(figures.back().size(), 20u);
  }
  int same = 0;
  for (const auto& figure : figures) {
    for (engine::Collider* a : figure) {
      for (engine::Collider* b : figure) same += a != b && world->Paired(*a, *b);
    }
  }
  EXPECT_EQ(same, 0);
  engine::Collider* floor = made->Find("Floor")->GetComponent<engine::Collider>();
  int onFloor = 0;
  for (const auto& figure : figures) {
    for (engine::Collider* a : figure) onFloor += world->Paired(*a, *floor);
  }
  EXPECT_GT(onFloor, 0);
}

// The floor, the walls with their targets and the coins never form pairs with one another: the
// walls glide just above the floor and nothing of theirs reads the floor. The check line still
// meets a wall's check box.
TEST_F(ContentTest, TheStageNeverPairsWithItselfSaveTheCheckLine) {
  engine::GameObject* made = nullptr;
  LevelController* level = nullptr;
  engine::PhysicsWorld* world = nullptr;
  AssembleTwoFigureStage(made, level, world);
  if (HasFatalFailure()) return;
  engine::Collider* floor = made->Find("Floor")->GetComponent<engine::Collider>();
  std::vector<engine::Collider*> stage =
      made->Find("Walls")->GetComponentsInChildren<engine::Collider>();
  ASSERT_GT(stage.size(), 100u);
  for (engine::Collider* coin : made->GetComponentsInChildren<engine::Collider>()) {
    if (coin->gameObject().name().starts_with("Coin")) stage.push_back(coin);
  }
  int onFloor = 0;
  for (engine::Collider* c : stage) onFloor += world->Paired(*c, *floor);
  EXPECT_EQ(onFloor, 0);

  engine::GameObject* wall = made->Find("Walls/Wall1");
  engine::GameObject* check = made->Find("CheckLine");
  ASSERT_NE(wall, nullptr);
  ASSERT_NE(check, nullptr);
  wall->transform().set_position(check->transform().position() -
                                 glm::vec3(0, kWallHeight - 0.1f, 0));
  world->FixedStep(0.02);
  EXPECT_TRUE(world->Paired(*wall->GetComponent<engine::Collider>(),
                            *check->GetComponent<engine::Collider>()));
}

}  // namespace
