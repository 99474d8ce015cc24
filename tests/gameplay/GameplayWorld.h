/*
 * Builds a complete playable scene in code and gives tests short ways to load a stage, step time,
 * inject pointer events and look up what is in play. The constructor starts the engine, registers
 * the component types, then creates camera, game controller, HUD, result screens and audio, each
 * wired to the ones before it. A test normally calls LoadLevel, then Play, then Frames or Run, and
 * reads the outcome from the public pointers or the lookup methods. Those pointers refer to
 * objects of the single owned TestContext, so they are valid only as long as the world is.
 */
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "TestContext.h"
#include "core/CoreTypes.h"
#include "core/GameManager.h"
#include "core/LevelController.h"
#include "flow/FlowTypes.h"
#include "flow/GameFlow.h"
#include "flow/UIGameplay.h"
#include "flow/UILose.h"
#include "flow/UIManager.h"
#include "flow/UIWin.h"
#include "gameplay/CoinBehaviour.h"
#include "gameplay/GameplayTypes.h"
#include "gameplay/PlayerHitbox.h"
#include "gameplay/PlayerMovement.h"
#include "gameplay/PlayerShadow.h"
#include "gameplay/PointMovement.h"
#include "gameplay/RagdollKick.h"
#include "gameplay/StageMovement.h"
#include "gameplay/TargetPop.h"
#include "gameplay/UIPointMovement.h"
#include "gameplay/WallHitbox.h"
#include "gameplay/WallMovement.h"
#include "gameplay/WallPass.h"
#include "platform/animation/Animator.h"
#include "platform/assets/AudioClip.h"
#include "platform/assets/FieldCodec.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/input/InputSystem.h"
#include "platform/objects/TypeRegistry.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "presentation/AudioManager.h"
#include "presentation/PresentationTypes.h"

namespace gameplay_testing {

using engine::GameObject;
using engine::Transform;

// The game's scene for one test, on the fixture content under tests/data/gameplay: a camera
// tagged MainCamera, the game controller, a stage parent, the screen canvas with the gameplay
// HUD, and the screen controller holding the canvas and the HUD (its start-up sequence off, so
// only the level the test loads is in play). Effects play into a recording audio service.
class GameplayWorld {
 public:
  // Two characters with ten points each: player 0 uses marker slots 0 to 9 and player 1 uses slots
  // 10 to 19.
  static constexpr int kMarkers = 20;

  // The fixture content: tests/data/gameplay of this repository.
  static std::string FixtureDir() {
#ifdef POSEWALL_TEST_DATA
    // The two literals are joined at compile time, so the macro has to expand to a string literal
    // and not to a variable.
    return POSEWALL_TEST_DATA "/gameplay";
#else
    // Steps up from the asset directory to the repository: /repo/assets gives
    // /repo/tests/data/gameplay. With a trailing slash, parent_path would drop only the slash and
    // the result would lie inside the asset directory.
    return (std::filesystem::path(POSEWALL_ASSET_DIR).parent_path() / "tests/data/gameplay")
        .string();
#endif
  }

  // Tests that need the game's own characters and stages pass POSEWALL_ASSET_DIR as the second
  // argument; the others run on the fixtures.
  explicit GameplayWorld(uint64_t seed = 7, std::string assets = FixtureDir()) {
    engine::EngineConfig config = engine::testing::TestContext::DefaultConfig();
    config.assetsDir = std::move(assets);
    config.seed = seed;
    ctx_ = std::make_unique<engine::testing::TestContext>(config);
    // Comes before any object is created, so the game's component types are known by the time a
    // stage is loaded.
    RegisterTypes(ctx_->engine().types());

    GameObject& camObject = ctx_->Create("Main Camera");
    camObject.set_tag(engine::Camera::kMainCameraTag);
    camObject.transform().set_position({0.f, 1.2f, -6.f});
    camera = camObject.AddComponent<engine::Camera>();

    stageParent = &ctx_->Create("Stages").transform();
    game = &ctx_->Add<GameManager>("GameManager");
    game->cam = camera;
    game->objectParent = stageParent;

    // Has to run before the lines below, which read the canvas and hud pointers it sets.
    BuildHud();
    GameObject& uiObject = ctx_->Create("UIManager");
    ui = uiObject.AddComponent<UIManager>();
    ui->set_enabled(false);
    ui->canvas = &canvas->transform();
    ui->uiGameplay = hud;
    game->set_hud(hud);
    game->set_screens(ui);
    // Bare result screens, so a finished game lands on them as in the game.
    GameObject& results =
        ctx_->scene().CreateObject("Results", nullptr, std::make_unique<engine::RectTransform>());
    ui->win = &MakeUi("Win", results, {540, 960}, {1080, 1920});
    ui->uiWin = ui->win->AddComponent<UIWin>();
    ui->lose = &MakeUi("Lose", results, {540, 960}, {1080, 1920});
    ui->uiLose = ui->lose->AddComponent<UILose>();
    // Both screens start hidden, so one that is showing later was switched on by the game and not
    // by this set-up.
    ui->win->SetActive(false);
    ui->lose->SetActive(false);

    BuildAudio();
  }

  engine::testing::TestContext& ctx() {
    return *ctx_;
  }
  engine::Log& log() {
    return ctx_->log();
  }
  void Frames(int n) {
    ctx_->Frames(n);
  }
  void Run(double seconds) {
    ctx_->Run(seconds);
  }

  // Static and free of world state, so another registry can be filled without building a scene.
  static void RegisterTypes(engine::TypeRegistry& types) {
    RegisterCoreTypes(types);
    RegisterPresentationTypes(types);
    RegisterGameplayTypes(types);
    RegisterFlowTypes(types);
  }

  // Loads the stage of `level` the way the game does and lets the loading routine finish.
  void LoadLevel(int level) {
    // Set before the routine starts, because LoadLevel is handed only the game and has no level
    // argument.
    game->set_Level(level);
    game->StartCoroutine(GameFlow::LoadLevel(*game));
    // Starting the coroutine does not run it to its end; its later steps need frames, so they are
    // stepped here before the test touches the stage.
    Frames(6);
  }
  void Play() {
    // Sets the flag directly instead of pressing the Ready button. LoadLevel leaves this to the
    // test, which can change the pose or stop the walls first.
    game->IsGameplay = true;
  }

  LevelController* level() const {
    return game->levelController();
  }
  StageMovement* stage() const {
    return level() ? level()->stageMovement.get() : nullptr;
  }
  // Gives null both without a level and for an index past the end, so a test can ask for a
  // character the stage may not have.
  PlayerMovement* player(size_t i) const {
    LevelController* l = level();
    return l && i < l->playerMovements.size() ? l->playerMovements[i].get() : nullptr;
  }
  PointMovement* point(size_t player, size_t i) const {
    // The parameter hides the method of the same name, so this-> is needed to call it.
    PlayerMovement* p = this->player(player);
    return p && i < p->movingPoints.size() ? p->movingPoints[i].get() : nullptr;
  }
  PlayerShadow* shadow(size_t i) const {
    LevelController* l = level();
    return l && i < l->playerShadows.size() ? l->playerShadows[i].get() : nullptr;
  }
  WallMovement* wall(size_t i) const {
    // Walls belong to the stage and not to the level directly, so this lookup has one more pointer
    // that can be null.
    StageMovement* s = stage();
    return s && i < s->wallMovements.size() ? s->wallMovements[i].get() : nullptr;
  }
  GameObject* Find(const std::string& path) const {
    // The path is relative to the loaded environment, for example Walls/Wall0/Left or
    // Characters/Player1/Figure/Hips.
    return game->environment ? game->environment->Find(path) : nullptr;
  }

  glm::vec3 ScreenOf(const glm::vec3& world) const {
    return camera->WorldToScreenPoint(world);
  }

  engine::InputSystem& input() {
    return *ctx_->engine().FindSystem<engine::InputSystem>();
  }
  void Press(glm::vec2 at) {
    // Takes screen coordinates, such as x and y from ScreenOf. Step at least one frame before the
    // next Move or Release, so each event is handled by itself.
    input().Inject({engine::PointerEvent::Kind::Down, 0, at.x, at.y});
  }
  void Move(glm::vec2 at) {
    input().Inject({engine::PointerEvent::Kind::Move, 0, at.x, at.y});
  }
  void Release(glm::vec2 at) {
    input().Inject({engine::PointerEvent::Kind::Up, 0, at.x, at.y});
  }

  // How many times the effect with this name was played.
  int Played(SFX sfx) const {
    const auto* system = ctx_->engine().FindSystem<engine::AudioSystem>();
    int count = 0;
    for (const engine::AudioEntry& e : system->recorder()->entries()) {
      // Entries are matched by clip name, which works because BuildAudio names its clips through
      // the same ClipName.
      count += e.clip == ClipName(sfx) ? 1 : 0;
    }
    return count;
  }
  static std::string ClipName(SFX sfx) {
    return "sfx" + std::to_string(static_cast<int>(sfx));
  }

  // Hit markers under the canvas right now.
  std::vector<GameObject*> HitMarkers() const {
    std::vector<GameObject*> out;
    for (size_t i = 0; i < canvas->gameObject().childCount(); ++i) {
      GameObject* child = canvas->gameObject().child(i);
      // An object queued for destruction can still be in the child list, so it is left out of the
      // count. Only direct children of the canvas are looked at.
      if (child->name() == "Hit" && !child->destroyQueued()) out.push_back(child);
    }
    return out;
  }

  engine::Camera* camera = nullptr;
  Transform* stageParent = nullptr;
  GameManager* game = nullptr;
  UIManager* ui = nullptr;
  engine::Canvas* canvas = nullptr;
  UIGameplay* hud = nullptr;
  engine::Button* ready = nullptr;
  engine::Animator* readyAnim = nullptr;
  // In slot order: entry i is the same image as hud->boneImage[i].
  std::vector<engine::Image*> markers;
  AudioManager* audio = nullptr;

 private:
  GameObject& MakeUi(std::string name, GameObject& parent, glm::vec2 at, glm::vec2 size) {
    GameObject& go = ctx_->scene().CreateObject(std::move(name), &parent,
                                                std::make_unique<engine::RectTransform>());
    // The cast is valid only because the object was created with a RectTransform just above.
    auto& rt = static_cast<engine::RectTransform&>(go.transform());
    // Both anchors sit on the same corner, so the size is the element's own and does not stretch
    // with its parent.
    rt.set_anchorMin({0, 0});
    rt.set_anchorMax({0, 0});
    rt.set_sizeDelta(size);
    rt.set_anchoredPosition(at);
    return go;
  }

  void BuildHud() {
    GameObject& canvasObject =
        ctx_->scene().CreateObject("Canvas", nullptr, std::make_unique<engine::RectTransform>());
    canvas = canvasObject.AddComponent<engine::Canvas>();
    GameObject& screen = MakeUi("Gameplay", canvasObject, {540, 960}, {1080, 1920});
    hud = screen.AddComponent<UIGameplay>();
    hud->level = MakeUi("Level", screen, {540, 1800}, {400, 80}).AddComponent<engine::Text>();
    GameObject& button = MakeUi("Ready", screen, {900, 150}, {200, 120});
    button.AddComponent<engine::Image>();
    ready = button.AddComponent<engine::Button>();
    readyAnim = button.AddComponent<engine::Animator>();
    hud->ready = ready;
    // The sprite name that the point wiring test expects on markers 9 and 19.
    hud->imageSprites = {"star"};
    for (int i = 0; i < kMarkers; ++i) {
      auto* image = MakeUi("Marker" + std::to_string(i), screen, {0, 0}, {40, 40})
                        .AddComponent<engine::Image>();
      // Markers sit on the points; they must never take a press meant for the point below.
      image->raycastTarget = false;
      markers.push_back(image);
      hud->boneImage.emplace_back(image);
    }
  }

  void BuildAudio() {
    GameObject& holder = ctx_->Create("(singleton) AudioManager");
    audio = holder.AddComponent<AudioManager>();
    auto* source = holder.AddComponent<engine::AudioSource>();
    // Keeps the source silent until the game plays an effect, so the recorder holds no entry from
    // start-up.
    source->set_playOnAwake(false);
    audio->audioSourceSFX = source;
    // Adds one clip per value up to and including CONFETTI, so the index in SFXClip equals the
    // enum value. An effect numbered above CONFETTI would have no clip here.
    for (int i = 0; i <= static_cast<int>(SFX::CONFETTI); ++i) {
      auto clip = std::make_shared<engine::AudioClip>();
      clip->name = ClipName(static_cast<SFX>(i));
      clip->set_path(clip->name);
      clip->sampleRate = 44100;
      clip->channels = 1;
      // 441 zero samples at 44100 per second make a hundredth of a second of silence.
      clip->samples.assign(441, 0);
      audio->SFXClip.push_back(clip);
    }
  }

  std::unique_ptr<engine::testing::TestContext> ctx_;
};

}  // namespace gameplay_testing
