#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TempAssets.h"
#include "TestContext.h"
#include "core/GameManager.h"
#include "core/UserData.h"
#include "flow/UIManager.h"
#include "platform/assets/Objects.h"
#include "platform/assets/Resources.h"
#include "platform/assets/Template.h"
#include "platform/audio/AudioEntry.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/input/Haptics.h"
#include "platform/input/InputSystem.h"
#include "platform/objects/Component.h"
#include "platform/objects/GameObject.h"
#include "platform/objects/Time.h"
#include "platform/objects/TypeRegistry.h"
#include "platform/persistence/PrefsStore.h"
#include "platform/ui/RectTransform.h"

namespace screens_test {

using engine::GameObject;
using engine::testing::TempAssets;
using engine::testing::TestContext;

// Registers every type the game scene and the screen templates name.
void RegisterScreenTypes(engine::TypeRegistry& types);

// What the game had played and pulsed when an object became active: shows whether a
// button's feedback came before its action.
class EnableProbe : public engine::Component {
 public:
  std::function<void()> onEnable;
  int enables = 0;
  void OnEnable() override {
    ++enables;
    if (onEnable) onEnable();
  }
};

// The real game scene and screen templates, with silent sound clips (so every effect is
// recorded) and one bare stage 1: a level assembly with no characters and no walls, so play
// runs until a test ends it.
class GameSceneTest : public ::testing::Test {
 protected:
  static constexpr double kFrame = 1.0 / 60.0;

  void SetUp() override {
    assets_ = std::make_unique<TempAssets>();
    std::filesystem::path real = POSEWALL_ASSET_DIR;
    std::filesystem::create_directories(assets_->dir() / "Prefabs");
    std::filesystem::create_directory_symlink(real / "Prefabs/UI", assets_->dir() / "Prefabs/UI");
    std::filesystem::create_directory_symlink(real / "Scenes", assets_->dir() / "Scenes");
    for (const char* clip : {"Accept", "Decline", "Win", "Lose", "Hit", "Complete", "Confetti"}) {
      assets_->WriteWav(std::string("Audio/SFX/") + clip);
    }
    assets_->WriteWav("Audio/BGM/BGM");
    WriteBareStage(1);
  }

  void WriteBareStage(int number) {
    const std::string name = "Stage" + std::to_string(number);
    assets_->Write("Prefabs/Stages/" + name,
                   R"({"name": ")" + name + R"(", "components": [{"type": "LevelController"}]})");
  }

  // Makes the screen templates a folder of their own that lacks `screen` ("Win", ...).
  void LeaveOutScreen(const std::string& screen) {
    const std::filesystem::path ui = assets_->dir() / "Prefabs/UI";
    std::filesystem::remove(ui);
    std::filesystem::create_directory(ui);
    for (const auto& file : std::filesystem::directory_iterator(
             std::filesystem::path(POSEWALL_ASSET_DIR) / "Prefabs/UI")) {
      if (file.path().stem() == screen) continue;
      std::filesystem::create_symlink(file.path(), ui / file.path().filename());
    }
  }

  void TearDown() override {
    ctx_.reset();
    assets_.reset();
  }

  // A new engine on the test's assets; `dataDir` keeps the preferences on disk.
  void MakeEngine(const std::filesystem::path& dataDir = {}) {
    engine::EngineConfig config = TestContext::DefaultConfig();
    config.assetsDir = assets_->dir();
    config.dataDir = dataDir;
    ctx_ = std::make_unique<TestContext>(config);
    RegisterScreenTypes(ctx_->engine().types());
  }

  void SaveRecord(const UserData& record) {
    ctx_->engine().Get<engine::PrefsStore>().SetString(UserData::kKey, record.ToJson());
  }

  // Builds Scenes/Game, as the game does at launch.
  void BuildScene() {
    auto scene = engine::Resources::LoadTemplate("Scenes/Game");
    ASSERT_TRUE(scene);
    ASSERT_NE(engine::Instantiate(*scene), nullptr);
  }

  void Launch(const std::filesystem::path& dataDir = {}) {
    MakeEngine(dataDir);
    BuildScene();
  }

  // Runs frames until the first menu is shown and the overlay is down.
  void RunToMenu() {
    for (int i = 0; i < 1200 && !MenuUp(); ++i) ctx_->Frames(1);
    ASSERT_TRUE(MenuUp()) << "the menu never came up";
  }
  bool MenuUp() const {
    UIManager* ui = UIManager::Instance();
    return ui && ui->mainMenu && ui->mainMenu->activeSelf() && ui->raycast &&
           !ui->raycast->activeSelf() && !(ui->loadingScreen && ui->loadingScreen->activeSelf());
  }
  void LaunchToMenu(const std::filesystem::path& dataDir = {}) {
    Launch(dataDir);
    RunToMenu();
  }

  // Runs frames until `done`, at most `seconds`; false if it never held.
  bool RunUntil(const std::function<bool()>& done, double seconds = 10) {
    for (int i = 0; i < static_cast<int>(seconds / kFrame) + 1; ++i) {
      if (done()) return true;
      ctx_->Frames(1);
    }
    return done();
  }

  // Lets a pending state switch apply and the overlay come down.
  void Settle() {
    RunUntil([] { return !UIManager::Instance()->raycast->activeSelf(); }, 3);
  }

  // A real tap: press and release at the centre of the object's rect on screen.
  void Tap(GameObject& object) {
    auto* rect = dynamic_cast<engine::RectTransform*>(&object.transform());
    ASSERT_NE(rect, nullptr) << object.path() << " is not a UI object";
    glm::vec2 at = rect->screenRect().center();
    auto& input = *ctx_->engine().FindSystem<engine::InputSystem>();
    input.Inject({engine::PointerEvent::Kind::Down, 0, at.x, at.y});
    ctx_->Frames(1);
    input.Inject({engine::PointerEvent::Kind::Up, 0, at.x, at.y});
    ctx_->Frames(1);
  }
  void Tap(const engine::Ref<GameObject>& screen, const std::string& path) {
    ASSERT_TRUE(screen);
    GameObject* target = screen->Find(path);
    ASSERT_NE(target, nullptr) << "no " << path << " under " << screen->name();
    Tap(*target);
  }
  void Back() {
    ctx_->engine().FindSystem<engine::InputSystem>()->InjectBack();
    ctx_->Frames(1);
  }

  const std::deque<engine::AudioEntry>& Audio() {
    return ctx_->engine().FindSystem<engine::AudioSystem>()->recorder()->entries();
  }
  // One-shots of the effect clip `name` ("Accept", "Decline", ...) so far.
  int Played(const std::string& name) {
    int count = 0;
    for (const auto& e : Audio()) {
      if (e.kind == engine::AudioEntryKind::OneShot && e.clip == "Audio/SFX/" + name) ++count;
    }
    return count;
  }
  int Pulses() const { return engine::Haptics::pulses(); }
  double Now() const { return ctx_->engine().clock().realtimeSinceStartup(); }

  // Visibility of every screen the controller holds, in its field order.
  std::vector<bool> Visible() const {
    UIManager* ui = UIManager::Instance();
    std::vector<bool> out;
    for (const auto* screen :
         {&ui->loadingScreen, &ui->mainMenu, &ui->gameplay, &ui->leave, &ui->win, &ui->lose,
          &ui->shop, &ui->settings, &ui->transition, &ui->tutorial}) {
      out.push_back(*screen && (*screen)->activeSelf());
    }
    return out;
  }

  template <class T>
  T& Probe(GameObject& object) {
    return *object.AddComponent<T>();
  }

  std::unique_ptr<TempAssets> assets_;
  std::unique_ptr<TestContext> ctx_;
};

}  // namespace screens_test
