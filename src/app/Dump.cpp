/*
 * Collects the state of a running game into one JSON object and writes it out as text.
 * BuildScreenDump makes the small part that says which screens show, and BuildDump starts from
 * that and adds widgets, game, saved record, audio, haptics and log, each from its own helper. The
 * helpers cope with objects that are not there by giving null, empty or zero values, so a dump can
 * be made of a run that never got its scene going. DumpText and WriteDump then turn the result
 * into a file.
 */
#include "app/Dump.h"

#include <filesystem>

#include "app/OutputFile.h"
#include "core/GameManager.h"
#include "core/LevelController.h"
#include "core/UserData.h"
#include "flow/UIManager.h"
#include "gameplay/HandleSpread.h"
#include "gameplay/PlayerMovement.h"
#include "gameplay/PointMovement.h"
#include "gameplay/StageMovement.h"
#include "platform/assets/AssetStore.h"
#include "platform/assets/JsonText.h"
#include "platform/assets/Objects.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/input/Haptics.h"
#include "platform/objects/Engine.h"
#include "platform/objects/Quote.h"
#include "platform/persistence/PrefsStore.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/render/TextMetrics.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/WidgetInfo.h"
#include "presentation/AudioManager.h"

using nlohmann::json;

namespace {

// Parses the saved text so that the record appears as nested JSON, not as a quoted string. No text
// and text that does not parse both come out as null.
json RecordJson(engine::Engine& engine) {
  std::string text = engine.Get<engine::PrefsStore>().GetString(UserData::kKey, "");
  if (text.empty()) return nullptr;
  json record;
  std::string error;
  if (!engine::ParseJsonText(text, record, error)) return nullptr;
  return record;
}

json LogJson(engine::Engine& engine) {
  json lines = json::array();
  for (const engine::LogLine& line : engine.log().lines()) {
    lines.push_back(
        {{"level", std::string(engine::LogLevelName(line.level))}, {"text", line.text}});
  }
  return lines;
}

// "Music/Theme" gives "Theme"; a path without a slash comes back whole.
std::string LastSegment(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Without a UIManager this is an empty object, not null, so a reader can still look keys up in it.
json ScreensJson(const UIManager* ui) {
  json screens = json::object();
  if (!ui) return screens;
  // Holds pointers to the manager's own references, which are resolved one by one in the loop
  // below.
  const std::pair<const char*, const engine::Ref<engine::GameObject>*> table[] = {
      {"Loading", &ui->loadingScreen},
      {"MainMenu", &ui->mainMenu},
      {"Gameplay", &ui->gameplay},
      {"Tutorial", &ui->tutorial},
      {"Shop", &ui->shop},
      {"Settings", &ui->settings},
      {"Win", &ui->win},
      {"Lose", &ui->lose},
      {"Leave", &ui->leave},
      {"Transition", &ui->transition},
      {"Raycast", &ui->raycast}};
  for (const auto& [name, ref] : table) {
    const engine::GameObject* screen = ref->get();
    // A reference that resolves to nothing counts as not showing, so its key is present with the
    // value false.
    screens[name] = screen && screen->activeInHierarchy();
  }
  return screens;
}

json RectJson(const engine::Rect& r) {
  return {r.x, r.y, r.width, r.height};
}

json WidgetsJson(engine::Engine& engine) {
  json widgets = json::array();
  // The same font the window draws with, so the texts' ink is where the window puts it.
  std::string error;
  // If the fonts cannot be opened, metrics is null and the widgets are still collected, only
  // without a measure. The message in `error` is not passed on.
  std::unique_ptr<engine::TextMetrics> metrics = engine::TextMetrics::Open(
      engine::Renderer::DefaultFonts(engine.Get<engine::AssetStore>().root()), error);
  // Captures metrics by reference and dereferences it, so it may be handed on only when metrics is
  // set, as the call below checks.
  const engine::TextFit::Measure measure = [&metrics](std::string_view text, int pixels, int wrap) {
    return metrics->BlockSize(text, pixels, wrap);
  };
  for (const engine::WidgetInfo& w : engine::CollectVisibleWidgets(metrics ? &measure : nullptr)) {
    json entry = {{"path", w.path}, {"kind", w.kind}, {"rect", RectJson(w.rect)}};
    // Optional properties are left out when a widget lacks them, so a reader must test for the key
    // rather than for null.
    if (w.text) entry["text"] = *w.text;
    if (w.ink) entry["ink"] = RectJson(*w.ink);
    if (w.color) entry["color"] = {w.color->x, w.color->y, w.color->z, w.color->w};
    if (w.on) entry["on"] = *w.on;
    if (w.value) entry["value"] = *w.value;
    if (w.interactable) entry["interactable"] = *w.interactable;
    widgets.push_back(std::move(entry));
  }
  return widgets;
}

// The character's handle rings on screen, by the drag point each grabs, and its face's box.
json CharacterJson(const PlayerMovement& character) {
  json out = {{"dead", character.isDead}};
  json handles = json::array();
  for (const auto& ref : character.movingPoints) {
    const PointMovement* point = ref.get();
    const engine::Image* ring = point ? point->boneImage.get() : nullptr;
    // A drag point that is gone, has no ring or has its ring hidden adds no entry, so positions in
    // this array need not match those in movingPoints.
    if (!ring || !ring->gameObject().activeInHierarchy()) continue;
    const auto* rect = dynamic_cast<const engine::RectTransform*>(&ring->transform());
    if (!rect) continue;
    handles.push_back(
        {{"point", point->gameObject().name()}, {"rect", RectJson(rect->screenRect())}});
  }
  out["handles"] = handles;
  engine::Camera* camera = engine::Camera::main();
  const HandleLayout::Disc face =
      camera ? HandleSpread::FaceOf(character, *camera) : HandleLayout::Disc{};
  // Without a main camera the disc is a default one, and "face" is left out unless the radius is
  // positive. The disc becomes its bounding box: centre (500, 300) and radius 40 give [460, 260,
  // 80, 80].
  if (face.radius > 0.f) {
    out["face"] = {face.centre.x - face.radius, face.centre.y - face.radius, 2 * face.radius,
                   2 * face.radius};
  }
  return out;
}

json GameJson(const GameManager* game) {
  if (!game) return nullptr;
  json out = {{"isGameplay", game->IsGameplay},
              {"isVictory", game->IsVictory},
              {"tempMoney", game->TempMoney},
              {"stage", game->stageNumber() > 0 ? json(game->stageNumber()) : json(nullptr)}};
  const LevelController* level = game->levelController();
  const StageMovement* stage = level ? level->stageMovement.get() : nullptr;
  // Without a stage both numbers are 0, so a currentWall of 0 should be read together with
  // "walls".
  out["currentWall"] = stage ? stage->currentWall : 0;
  out["walls"] = stage ? static_cast<int>(stage->walls.size()) : 0;
  json characters = json::array();
  if (level) {
    for (const auto& character : level->playerMovements) {
      if (const PlayerMovement* p = character.get()) characters.push_back(CharacterJson(*p));
    }
  }
  out["characters"] = characters;
  return out;
}

// The music a sound device is playing, by its clip's name; null when none is.
json DeviceMusic(AudioManager* manager) {
  const engine::AudioSource* music = manager ? manager->audioSourceBGM.get() : nullptr;
  if (!music || !music->clip() || !music->isPlaying()) return nullptr;
  return LastSegment(music->clip()->name);
}

// Has two sources for the music. With a recording backend it goes through the recorded entries,
// where a later looping Play replaces an earlier one; otherwise it asks the manager's music source
// what is playing now. The effect lists are filled only from a recorder, so with a real device
// they stay empty.
json AudioJson(engine::Engine& engine) {
  json sfx = json::array();
  json silenced = json::array();
  json bgm = nullptr;
  bool paused = false;
  auto* manager = engine::FindObjectOfType<AudioManager>();
  if (const auto* audio = engine.FindSystem<engine::AudioSystem>()) {
    paused = audio->paused();
    if (const engine::NullAudioBackend* recorder = audio->recorder()) {
      for (const engine::AudioEntry& e : recorder->entries()) {
        // An effect played through a muted source was never heard.
        if (e.kind == engine::AudioEntryKind::OneShot) {
          (e.muted ? silenced : sfx).push_back(LastSegment(e.clip));
        }
        if (e.kind == engine::AudioEntryKind::Play && e.loop) bgm = LastSegment(e.clip);
      }
    } else {
      bgm = DeviceMusic(manager);
    }
  }
  bool muted = false;
  if (manager) {
    if (const engine::AudioSource* source = manager->audioSourceSFX.get()) muted = source->mute();
  }
  return {{"sfx", sfx},
          {"sfxSilenced", silenced},
          {"bgm", bgm},
          {"sfxMuted", muted},
          {"paused", paused}};
}

}  // namespace

json BuildScreenDump(engine::Engine& engine) {
  const engine::Clock& clock = engine.clock();
  json dump;
  dump["frames"] = clock.frameCount();
  dump["realTime"] = clock.realtimeSinceStartup();
  // Found, not asked for: the dump must not create a missing service.
  UIManager* ui = engine::FindObjectOfType<UIManager>();
  dump["uiState"] = ui ? std::string(UIStateName(ui->currState)) : std::string("MENU");
  dump["screens"] = ScreensJson(ui);
  return dump;
}

// Extends the screen dump, so the keys set there appear here as well.
json BuildDump(engine::Engine& engine) {
  const engine::Clock& clock = engine.clock();
  json dump = BuildScreenDump(engine);
  dump["gameTime"] = clock.time();
  dump["timeScale"] = clock.timeScale();
  dump["targetFrameRate"] = clock.targetFrameRate();
  dump["widgets"] = WidgetsJson(engine);
  dump["game"] = GameJson(engine::FindObjectOfType<GameManager>());
  dump["record"] = RecordJson(engine);
  dump["audio"] = AudioJson(engine);
  dump["haptics"] = {{"enabled", engine::Haptics::enabled()},
                     {"pulses", engine::Haptics::pulses()}};
  dump["resolution"] = {engine.screenWidth(), engine.screenHeight()};
  // Taken last, so that lines logged while the parts above were being built are included.
  dump["log"] = LogJson(engine);
  return dump;
}

// Indents by two spaces. The library's default handler throws on invalid UTF-8, whereas this one
// puts a replacement character in its place.
std::string DumpText(const json& dump) {
  // Log lines quote files and paths, which need not be UTF-8; such bytes must not lose the dump.
  return dump.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

bool WriteDump(const json& dump, const std::string& file, std::string& error) {
  const std::string text = DumpText(dump);
  std::string why;
  if (WriteOutputFile(file, text, why)) return true;
  error = "cannot write the dump to " + engine::Quote(std::filesystem::path(file)) + ": " + why;
  return false;
}
