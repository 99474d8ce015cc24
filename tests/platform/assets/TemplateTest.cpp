/*
 * Writes templates as JSON files and checks what the asset store loads, refuses and instantiates.
 * The fixture gives a test its own assets folder and an engine that knows the Probe component; the
 * test then writes files, loads them by asset path, and inspects the built objects or the error
 * text. Probe has fields of many kinds and records what it saw when it awoke. Refused templates
 * must give a reason and leave the scene empty. Loops that rewrite the same path clear the cache
 * first, because loaded templates are kept.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "TestContext.h"
#include "platform/assets/AssetStore.h"
#include "platform/assets/FieldCodec.h"
#include "platform/assets/Objects.h"
#include "platform/assets/Template.h"
#include "platform/objects/Component.h"
#include "platform/objects/EngineConfig.h"

namespace engine {

enum class Kind { Low = 0, High = 1 };
// Maps the names used in JSON to values, so "HIGH" reads as Kind::High and a name outside the
// table, such as "MEDIUM", is refused. It stands outside the unnamed namespace because a template
// may be specialised only in a namespace that encloses it.
template <>
struct EnumNames<Kind> {
  static constexpr bool defined = true;
  static constexpr std::pair<const char*, Kind> values[] = {{"LOW", Kind::Low},
                                                            {"HIGH", Kind::High}};
};

namespace {

using testing::TestContext;

// Test component with numbers, text, a vector, an enum, a list and three kinds of reference: to an
// object, to a component and to another template.
class Probe : public Component {
 public:
  float speed = 0;
  int count = 0;
  bool flag = false;
  std::string label;
  glm::vec3 offset{0};
  Kind kind = Kind::Low;
  std::vector<int> list;
  Ref<GameObject> target;
  Ref<Probe> peer;
  std::shared_ptr<const Template> spawn;
  // What Awake saw: references must already be resolved then.
  bool targetSetInAwake = false;
  int awakeCount = 0;

  // Stores whether target was set at this very moment. A check made after Instantiate could not
  // tell a reference resolved in time from one resolved too late.
  void Awake() override {
    ++awakeCount;
    targetSetInAwake = static_cast<bool>(target);
  }

  // The names given here are the keys a template may use; another key, such as "sped", is reported
  // as an unknown field. The two members that record Awake are left out, so JSON cannot set them.
  static void Reflect(FieldList<Probe>& f) {
    f.Field("speed", &Probe::speed)
        .Field("count", &Probe::count)
        .Field("flag", &Probe::flag)
        .Field("label", &Probe::label)
        .Field("offset", &Probe::offset)
        .Field("kind", &Probe::kind)
        .Field("list", &Probe::list)
        .Field("target", &Probe::target)
        .Field("peer", &Probe::peer)
        .Field("spawn", &Probe::spawn);
  }
};

class TemplateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder carries the test's name, so tests of this fixture do not see one another's files.
    // Removing it first also clears what an interrupted run left behind.
    dir_ = std::filesystem::path(::testing::TempDir()) /
           ("templates_" +
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    EngineConfig config = TestContext::DefaultConfig();
    // The folder has to be in the config before the context is built from it.
    config.assetsDir = dir_;
    ctx_ = std::make_unique<TestContext>(config);
    // Registration must come before the first load, or "type": "Probe" would be refused as an
    // unknown component type.
    ctx_->engine().types().Register<Probe>("Probe");
  }
  void TearDown() override {
    // The engine goes first, so nothing in it can still be using the folder when that is deleted.
    ctx_.reset();
    std::filesystem::remove_all(dir_);
  }
  // Takes an asset path without extension, as LoadTemplate does, and creates the folders in
  // between. The temporary stream closes at the end of its statement, so the text is in the file
  // before a load follows. An existing file is overwritten.
  void Write(const std::string& path, const std::string& text) {
    std::filesystem::path file = dir_ / (path + ".json");
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << text;
  }
  AssetStore& assets() { return ctx_->engine().Get<engine::AssetStore>(); }

  std::filesystem::path dir_;
  std::unique_ptr<TestContext> ctx_;
};

TEST_F(TemplateTest, FieldsReferencesAndNestingAreBuilt) {
  Write("Prefabs/Part", R"({"name": "Part", "active": false,
      "components": [{"type": "Probe", "label": "inner", "target": "#"}]})");
  // "#Arm/Hand" names an object by its path from the template's root, "#Arm/Hand:Probe" a
  // component on that object, and "@Prefabs/Part" another template. The entry with "use" builds
  // Part in place and overrides its name and position; what it leaves out, such as the active
  // flag, comes from Part.
  Write("Prefabs/Thing", R"({
    "name": "Thing", "tag": "Player",
    "transform": {"position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2]},
    "components": [{"type": "Probe", "speed": 2.5, "count": 3, "flag": true, "label": "root",
                    "offset": [1, 0, 0], "kind": "HIGH", "list": [1, 2, 3],
                    "target": "#Arm/Hand", "peer": "#Arm/Hand:Probe", "spawn": "@Prefabs/Part"}],
    "children": [
      {"name": "Arm", "children": [{"name": "Hand", "components": [{"type": "Probe"}]}]},
      {"use": "Prefabs/Part", "name": "Used", "transform": {"position": [0, 1, 0]}}
    ]})");
  auto tpl = assets().LoadTemplate("Prefabs/Thing");
  ASSERT_TRUE(tpl) << ctx_->log().lines().back().text;
  GameObject* made = Instantiate(*tpl);
  ASSERT_NE(made, nullptr);
  Probe* p = made->GetComponent<Probe>();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(made->tag(), "Player");
  EXPECT_FLOAT_EQ(made->transform().localPosition().z, 3.f);
  EXPECT_FLOAT_EQ(p->speed, 2.5f);
  EXPECT_EQ(p->count, 3);
  EXPECT_TRUE(p->flag);
  EXPECT_EQ(p->kind, Kind::High);
  EXPECT_EQ(p->list, (std::vector<int>{1, 2, 3}));
  // Both references must point into the objects just made, not into some shared copy.
  EXPECT_EQ(p->target.get(), made->Find("Arm/Hand"));
  EXPECT_EQ(p->peer.get(), made->Find("Arm/Hand")->GetComponent<Probe>());
  EXPECT_TRUE(p->targetSetInAwake);
  EXPECT_EQ(p->awakeCount, 1);
  ASSERT_TRUE(p->spawn);
  EXPECT_EQ(p->spawn->path(), "Prefabs/Part");

  GameObject* used = made->Find("Used");
  ASSERT_NE(used, nullptr);
  EXPECT_FALSE(used->activeSelf());  // the used template's own flag
  Probe* inner = used->GetComponent<Probe>();
  EXPECT_EQ(inner->target.get(), used);  // "#" is the used template's own root
  EXPECT_EQ(inner->awakeCount, 0);       // inactive: not awoken yet
  EXPECT_FLOAT_EQ(used->transform().localPosition().y, 1.f);
}

TEST_F(TemplateTest, ValidationBuildsNothingVisible) {
  Write("Prefabs/Quiet", R"({"components": [{"type": "Probe"}]})");
  ASSERT_TRUE(assets().LoadTemplate("Prefabs/Quiet"));
  EXPECT_TRUE(ctx_->scene().roots().empty());
  // Searching by type as well as looking at the roots gives a second way to notice an object left
  // over from validation.
  EXPECT_TRUE(FindObjectsOfType<Probe>().empty());
}

TEST_F(TemplateTest, BadTemplatesFailWithFileAndJsonPath) {
  struct Case {
    const char* text;
    const char* expected;
  };
  // The expected text holds a path to the faulty value, so /transform/position/2 is the third
  // number of the position. The number cases sit past different limits: 1e39 fits a double but not
  // a float, whose largest value is about 3.4e38; 3000000000 is above the 32-bit int maximum of
  // 2147483647; and 18446744073709551615 is 2^64 - 1, which would turn into -1 if it were simply
  // narrowed.
  const Case cases[] = {
      {R"({"components": [{"type": "Nope"}]})",
       "Bad.json: /components/0/type: unknown component type \"Nope\""},
      {R"({"components": [{"type": "Probe", "sped": 1}]})",
       "Bad.json: /components/0/sped: unknown field \"sped\" of Probe"},
      {R"({"components": [{"type": "Probe", "speed": "fast"}]})",
       "Bad.json: /components/0/speed: expected a number"},
      {R"({"components": [{"type": "Probe", "count": 1.5}]})",
       "/components/0/count: expected an integer"},
      {R"({"components": [{"type": "Probe", "offset": [1, 2]}]})",
       "/components/0/offset: expected an array of 3 numbers"},
      {R"({"components": [{"type": "Probe", "kind": "MEDIUM"}]})",
       "/components/0/kind: unknown value \"MEDIUM\""},
      {R"({"components": [{"type": "Probe", "target": "#Missing"}]})",
       "/components/0/target: no object at \"#Missing\""},
      {R"({"children": [{"name": "A"}], "components": [{"type": "Probe", "peer": "#A"}]})",
       "/components/0/peer: no suitable component on \"#A\""},
      {R"({"components": [{"type": "Probe", "spawn": "@Prefabs/Absent"}]})",
       "/components/0/spawn: no template at \"Prefabs/Absent\""},
      {R"({"components": [{"type": "Probe", "spawn": "@../../etc/passwd"}]})",
       "refused asset path"},
      {R"({"children": [{"use": "Prefabs/Absent"}]})", "/children/0/use: no template"},
      {R"({"colour": 1})", "Bad.json: /colour: unknown field \"colour\""},
      {R"({"transform": {"position": [0, 0, "x"]}})", "/transform/position/2: expected a number"},
      {R"([1, 2])", "Bad.json: /: expected an object"},
      {R"({"name": )", "Bad.json: not valid JSON"},
      {R"({"components": [{"type": "Probe", "speed": 1e39}]})",
       "/components/0/speed: expected a finite number that fits in a float"},
      {R"({"transform": {"scale": [1, -1e39, 1]}})",
       "/transform/scale/1: expected a finite number that fits in a float"},
      {R"({"components": [{"type": "Probe", "count": 18446744073709551615}]})",
       "/components/0/count: integer out of range"},
      {R"({"components": [{"type": "Probe", "count": 3000000000}]})",
       "/components/0/count: integer out of range"},
      {R"({"components": [{"type": "Probe", "flag": 1}]})",
       "/components/0/flag: expected true or false"},
      {R"({"components": [{"type": "Probe", "label": 7}]})",
       "/components/0/label: expected a string"},
      {R"({"components": [{"type": "Probe", "list": {"a": 1}}]})",
       "/components/0/list: expected an array"},
      {R"({"components": [{"type": "Probe", "list": [1, "two"]}]})",
       "/components/0/list/1: expected an integer"},
      {R"({"components": [{"type": "Probe", "target": 5}]})",
       "/components/0/target: expected a reference \"#Path\" or null"},
      {R"({"components": [{"type": "Probe", "target": "Missing"}]})",
       "/components/0/target: expected a reference \"#Path\" or null"},
  };
  for (const Case& c : cases) {
    // The cases share one path, so a result kept from the case before could hide the new text.
    assets().ClearCache();
    Write("Prefabs/Bad", c.text);
    std::string error;
    EXPECT_FALSE(assets().LoadTemplate("Prefabs/Bad", &error)) << c.text;
    // The same reason has to reach both the caller's string and the log, at Error level.
    EXPECT_NE(error.find(c.expected), std::string::npos) << "got: " << error;
    EXPECT_TRUE(ctx_->log().Contains(LogLevel::Error, c.expected)) << c.text;
  }
  EXPECT_TRUE(ctx_->scene().roots().empty());
}

TEST_F(TemplateTest, LoopOfUseIsRefused) {
  Write("Prefabs/A", R"({"children": [{"use": "Prefabs/B"}]})");
  Write("Prefabs/B", R"({"children": [{"use": "Prefabs/A"}]})");
  std::string error;
  EXPECT_FALSE(assets().LoadTemplate("Prefabs/A", &error));
  EXPECT_NE(error.find("loop of \"use\""), std::string::npos) << error;
  // A spawn reference places no object, yet loading Self would need Self to be loaded already, so
  // this is refused as a loop too.
  Write("Prefabs/Self", R"({"components": [{"type": "Probe", "spawn": "@Prefabs/Self"}]})");
  EXPECT_FALSE(assets().LoadTemplate("Prefabs/Self", &error));
  EXPECT_NE(error.find("loop"), std::string::npos) << error;
}

// Each level uses the next one `wide` times, so the objects multiply with every level.
TEST_F(TemplateTest, ATemplateBuildingTooManyObjectsIsRefused) {
  // wide is how many times a level uses the next one, and levels is how many times that repeats
  // below the root. With components set, the leaves carry 400 Probes apiece.
  struct Case {
    const char* name;
    int wide;
    int levels;
    bool components;
    bool loads;
  };
  // 1 + 46 + 46^2 + 46^3 = 99,499 objects; with 47 it is 106,080. 17-wide over two levels is
  // only 307 objects, but 400 components on each of its 289 leaves make 115,907 parts.
  const Case cases[] = {
      {"just under", 46, 3, false, true},
      {"just over", 47, 3, false, false},
      {"components count too", 17, 2, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases reuse file names with other contents: Level2 is an inner level in the first case
    // and the leaf in the last.
    assets().ClearCache();
    std::string probes;
    if (c.components) {
      probes = R"("components": [)";
      for (int i = 0; i < 400; ++i) probes += std::string(i ? "," : "") + R"({"type": "Probe"})";
      probes += "], ";
    }
    // The leaf gets the highest number. The loop below then writes the files from there up to
    // Level0, the root, with each one using the file numbered one higher.
    Write("Prefabs/Level" + std::to_string(c.levels), "{" + probes + R"("name": "Leaf"})");
    for (int level = c.levels - 1; level >= 0; --level) {
      std::string children;
      for (int i = 0; i < c.wide; ++i) {
        children += std::string(i ? ", " : "") + R"({"use": "Prefabs/Level)" +
                    std::to_string(level + 1) + "\"}";
      }
      Write("Prefabs/Level" + std::to_string(level), R"({"children": [)" + children + "]}");
    }
    std::string error;
    EXPECT_EQ(static_cast<bool>(assets().LoadTemplate("Prefabs/Level0", &error)), c.loads) << error;
    if (!c.loads) {
      // The error names Level0 because only the total for the root passes the limit. In the last
      // case one Level1 comes to 1 + 17 * 401 = 6,818 parts, and seventeen of them plus the root
      // make 115,907.
      EXPECT_NE(error.find("Level0.json"), std::string::npos) << error;
      EXPECT_NE(error.find("more than 100000 objects and components"), std::string::npos) << error;
    }
    EXPECT_TRUE(ctx_->scene().roots().empty());
  }
}

TEST_F(TemplateTest, DeeplyNestedJsonIsRefusedWithoutCrashing) {
  // Code that recursed once per level could run out of stack on this, so the depth has to be
  // refused before the text is parsed. Going through the store shows that the limit holds for
  // files as well.
  Write("Prefabs/Deep", std::string(100000, '[') + std::string(100000, ']'));
  std::string error;
  EXPECT_FALSE(assets().LoadTemplate("Prefabs/Deep", &error));
  EXPECT_NE(error.find("nested deeper"), std::string::npos) << error;
}

TEST_F(TemplateTest, AssetPathsThatCouldLeaveTheRootAreRefused) {
  // The bad paths include absolute ones, parent and current folder steps, a doubled slash, a file
  // extension, a backslash and a drive letter. Checking both CheckPath and LoadTemplate shows that
  // a load does not get around the path rules.
  for (const char* bad :
       {"", "/etc/passwd", "../x", "a/../../x", "a//b", "a/./b", "Stage1.json", "a\\b", "C:x"}) {
    std::string error;
    EXPECT_FALSE(AssetStore::CheckPath(bad, error)) << bad;
    EXPECT_FALSE(assets().LoadTemplate(bad)) << bad;
  }
  std::string error;
  // The check looks at the text of the path alone: no such file exists in this test's folder.
  EXPECT_TRUE(AssetStore::CheckPath("Prefabs/Stages/Stage1", error)) << error;
}

TEST_F(TemplateTest, AsyncRequestIsDoneOnALaterFrameAndTheCacheIsShared) {
  Write("Prefabs/Quick", R"({"name": "Quick"})");
  auto request = assets().LoadAsync("Prefabs/Quick", AssetKind::Template);
  // Even a small file must not be done at once, so callers can rely on the result arriving on a
  // later frame.
  EXPECT_FALSE(request->isDone());
  EXPECT_EQ(request->asset(), nullptr);
  ctx_->Frames(1);
  EXPECT_TRUE(request->isDone());
  // Equal pointers show that the direct load returns the very asset the request produced, not a
  // second copy.
  EXPECT_EQ(request->asset(), assets().Load("Prefabs/Quick", AssetKind::Template));
  auto missing = assets().LoadAsync("Prefabs/Nothing", AssetKind::Template);
  ctx_->Frames(1);
  // A failed request finishes too, with a null asset, so code waiting for isDone does not wait
  // forever.
  EXPECT_TRUE(missing->isDone());
  EXPECT_EQ(missing->asset(), nullptr);
}

TEST_F(TemplateTest, InstantiateUnderAParentKeepsLocalPlacement) {
  Write("Prefabs/Box", R"({"transform": {"position": [0, 1, 0]}})");
  GameObject& parent = ctx_->Create("parent");
  parent.transform().set_localPosition({5, 0, 0});
  GameObject* made = Instantiate(*assets().LoadTemplate("Prefabs/Box"), &parent.transform());
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->parent(), &parent);
  // The parent at (5, 0, 0) plus the template's local (0, 1, 0) gives the world position (5, 1,
  // 0).
  EXPECT_FLOAT_EQ(made->transform().position().x, 5.f);
  EXPECT_FLOAT_EQ(made->transform().position().y, 1.f);
  // The file gives no name, so the object takes the last part of the asset path.
  EXPECT_EQ(made->name(), "Box");
}

}  // namespace
}  // namespace engine
