#include "app/Autoplayer.h"

#include <algorithm>

#include "core/GameManager.h"
#include "core/LevelController.h"
#include "flow/UIGameplay.h"
#include "flow/UILeave.h"
#include "flow/UILose.h"
#include "flow/UIManager.h"
#include "flow/UIMenu.h"
#include "flow/UISettings.h"
#include "flow/UIWin.h"
#include "gameplay/PlayerMovement.h"
#include "gameplay/PointMovement.h"
#include "gameplay/StageMovement.h"
#include "gameplay/WallHitbox.h"
#include "platform/assets/Objects.h"
#include "platform/input/InputSystem.h"
#include "platform/objects/Engine.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace {

// Frames a drag takes from press to release, and the pause after a tap.
constexpr int kDragSteps = 10;
constexpr int kTapCooldown = 20;
// The head's target is the middle of the head; its drag point rests on top of it.
constexpr float kHeadTopAboveCentre = 0.11f;
// Smaller height differences come from leaning, not from crouching or rising.
constexpr float kBodyMoveThreshold = 0.1f;
constexpr float kCloseEnough = 0.03f;

// The drag points, by the index the characters list them at, and the target each one fits.
struct PointSlot {
  size_t index;
  const char* target;
};
constexpr PointSlot kSlots[] = {
    {0, "HandL"}, {1, "HandR"}, {2, "FootL"}, {3, "FootR"}, {8, "Head"}};
constexpr size_t kWholeBody = 9;

uint64_t Key(engine::ObjectId id) {
  return (uint64_t{id.index} << 32) | id.generation;
}

InputEvent::Kind ScriptKind(engine::PointerEvent::Kind kind) {
  switch (kind) {
    case engine::PointerEvent::Kind::Down:
      return InputEvent::Kind::Down;
    case engine::PointerEvent::Kind::Move:
      return InputEvent::Kind::Move;
    case engine::PointerEvent::Kind::Up:
      return InputEvent::Kind::Up;
  }
  return InputEvent::Kind::Move;
}

}  // namespace

Autoplayer::Autoplayer(engine::Engine& engine, uint64_t seed) : engine_(engine), random_(seed) {}

void Autoplayer::Inject(engine::PointerEvent::Kind kind, glm::vec2 at) {
  engine::PointerEvent event{kind, 0, at.x, at.y};
  if (hand_) {
    hand_(event);
  } else if (auto* input = engine_.FindSystem<engine::InputSystem>()) {
    input->Inject(event);
  }
  if (!recording_) return;
  InputEvent recorded;
  recorded.time = engine_.clock().realtimeSinceStartup();
  recorded.kind = ScriptKind(kind);
  recorded.x = at.x;
  recorded.y = at.y;
  injected_.push_back(recorded);
}

void Autoplayer::Tap(const engine::RectTransform* rect) {
  if (!rect) return;
  engine::Rect r = rect->screenRect();
  glm::vec2 centre{r.x + r.width / 2, r.y + r.height / 2};
  pending_.push_back({engine::PointerEvent::Kind::Down, 0, centre.x, centre.y});
  pending_.push_back({engine::PointerEvent::Kind::Up, 0, centre.x, centre.y});
  cooldown_ = kTapCooldown;
}

void Autoplayer::Tick() {
  if (!pending_.empty()) {
    engine::PointerEvent next = pending_.front();
    pending_.pop_front();
    Inject(next.kind, {next.x, next.y});
    return;
  }
  if (cooldown_ > 0) {
    --cooldown_;
    return;
  }
  Watch();
}

void Autoplayer::Watch() {
  auto* ui = engine::FindObjectOfType<UIManager>();
  auto* game = engine::FindObjectOfType<GameManager>();
  if (!ui || !game) return;
  int state = static_cast<int>(ui->currState);
  if (state != lastState_) {
    if (ui->currState == UISTATE::WIN) ++wins_;
    if (ui->currState == UISTATE::LOSE) ++losses_;
    lastState_ = state;
  }
  // A switch is pending or coins are flying: touches would be swallowed.
  if (ui->raycast && ui->raycast->activeInHierarchy()) return;
  auto rectOf = [](const engine::Ref<engine::Button>& button) -> const engine::RectTransform* {
    return button ? dynamic_cast<const engine::RectTransform*>(&button->transform()) : nullptr;
  };
  switch (ui->currState) {
    case UISTATE::MENU:
      if (ui->mainMenu && ui->mainMenu->activeInHierarchy() && ui->uiMenu && !game->IsGameplay) {
        Tap(rectOf(ui->uiMenu->play));
      }
      break;
    case UISTATE::INGAME:
      if (game->IsGameplay) PlayWall();
      break;
    case UISTATE::WIN:
      if (ui->win && ui->win->activeInHierarchy() && ui->uiWin) {
        bool bonus = std::uniform_int_distribution<int>(0, 2)(random_) == 0;
        Tap(rectOf(bonus ? ui->uiWin->watchAds : ui->uiWin->cont));
      }
      break;
    case UISTATE::LOSE:
      if (ui->lose && ui->lose->activeInHierarchy() && ui->uiLose) Tap(rectOf(ui->uiLose->retry));
      break;
    // Other touches (a script, a person) may have opened these; the way back is the menu.
    case UISTATE::LEAVE:
      if (ui->leave && ui->leave->activeInHierarchy() && ui->uiLeave) {
        Tap(rectOf(ui->uiLeave->cancel));
      }
      break;
    case UISTATE::SETTINGS:
      if (ui->settings && ui->settings->activeInHierarchy() && ui->uiSettings) {
        Tap(rectOf(ui->uiSettings->accept));
      }
      break;
    default:
      break;
  }
}

bool Autoplayer::ReadyShown() const {
  auto* ui = engine::FindObjectOfType<UIManager>();
  UIGameplay* hud = ui ? ui->uiGameplay.get() : nullptr;
  if (!hud || !hud->ready || !hud->ready->gameObject().activeInHierarchy()) return false;
  return hud->ready->transform().localScale().x > 0.99f;
}

void Autoplayer::PlayWall() {
  auto* game = engine::FindObjectOfType<GameManager>();
  LevelController* level = game ? game->levelController() : nullptr;
  StageMovement* stage = level ? level->stageMovement.get() : nullptr;
  if (!stage) return;
  if (level->id() != plannedLevel_) {
    plannedLevel_ = level->id();
    plannedWall_ = -1;
    drags_.clear();
    headHeight_.clear();  // the characters of the last stage are gone
  }
  int wall = stage->currentWall;
  if (wall != plannedWall_ && wall < static_cast<int>(stage->walls.size())) {
    plannedWall_ = wall;
    drags_.clear();
    if (engine::GameObject* w = stage->walls[static_cast<size_t>(wall)].get()) {
      if (posing_) PlanWall(*w);
    }
    readyPending_ = true;
  }
  if (!drags_.empty()) {
    Drag next = drags_.front();
    drags_.pop_front();
    StartDrag(next);
    return;
  }
  if (readyPending_ && ReadyShown()) {
    auto* ui = engine::FindObjectOfType<UIManager>();
    Tap(dynamic_cast<const engine::RectTransform*>(&ui->uiGameplay->ready->transform()));
    readyPending_ = false;
  }
}

void Autoplayer::PlanWall(engine::GameObject& wall) {
  std::map<std::string, glm::vec3> targets;
  for (WallHitbox* hit : wall.GetComponentsInChildren<WallHitbox>()) {
    targets[hit->gameObject().name()] = hit->transform().position();
  }
  auto* game = engine::FindObjectOfType<GameManager>();
  std::vector<PlayerMovement*> characters;
  for (const auto& ref : game->levelController()->playerMovements) {
    if (PlayerMovement* p = ref.get(); p && !p->isDead) characters.push_back(p);
  }
  std::sort(characters.begin(), characters.end(), [](PlayerMovement* a, PlayerMovement* b) {
    return a->transform().position().x < b->transform().position().x;
  });
  for (size_t i = 0; i < characters.size(); ++i) {
    std::string suffix = characters.size() == 1 ? "" : std::to_string(i + 1);
    PlanCharacter(*characters[i], suffix, targets);
  }
}

void Autoplayer::PlanCharacter(PlayerMovement& character, const std::string& suffix,
                               const std::map<std::string, glm::vec3>& targets) {
  auto point = [&](size_t index) -> PointMovement* {
    return index < character.movingPoints.size() ? character.movingPoints[index].get() : nullptr;
  };
  PointMovement* body = point(kWholeBody);
  PointMovement* head = point(8);
  if (!body || !body->boneObject || !head || !head->boneObject) return;
  float bodyY = body->boneObject->transform().position().y;
  uint64_t key = Key(character.id());
  if (!headHeight_.count(key)) {
    headHeight_[key] = head->boneObject->transform().position().y - bodyY - kHeadTopAboveCentre;
  }
  auto headTarget = targets.find("TargetHead" + suffix);
  float wantedBody = 0.f;
  if (headTarget != targets.end()) {
    float drop = headTarget->second.y - headHeight_[key];
    if (std::abs(drop) > kBodyMoveThreshold) wantedBody = drop;
  }
  if (std::abs(wantedBody - bodyY) > kCloseEnough) {
    Drag drag;
    drag.point = body;
    drag.wholeBody = true;
    drag.bodyDrop = wantedBody - bodyY;
    drags_.push_back(drag);
  }
  for (const PointSlot& slot : kSlots) {
    PointMovement* p = point(slot.index);
    auto target = targets.find(std::string("Target") + slot.target + suffix);
    if (!p || target == targets.end()) continue;
    Drag drag;
    drag.point = p;
    drag.destination = target->second;
    if (slot.index == 8) drag.destination.y += kHeadTopAboveCentre;
    if (slot.index <= 1) drag.destination += handAim_;
    drags_.push_back(drag);
  }
}

void Autoplayer::StartDrag(const Drag& drag) {
  PointMovement* p = drag.point.get();
  engine::Camera* camera = engine::Camera::main();
  if (!p || !camera || !p->gameObject().activeInHierarchy()) return;
  glm::vec3 from = p->transform().position();
  glm::vec3 to = drag.wholeBody ? from + glm::vec3(0.f, drag.bodyDrop, 0.f)
                                : glm::vec3(drag.destination.x, drag.destination.y, from.z);
  if (!drag.wholeBody && glm::distance(from, to) < kCloseEnough) return;
  glm::vec3 s0 = camera->WorldToScreenPoint(from);
  glm::vec3 s1 = camera->WorldToScreenPoint(to);
  // A person presses the ring they see, which may sit beside its point so as not to hide
  // another, and drags it by the way the point should go.
  if (const engine::Image* ring = p->boneImage.get();
      ring && ring->gameObject().activeInHierarchy()) {
    const glm::vec3 at = ring->transform().position();
    s1 += glm::vec3(at.x - s0.x, at.y - s0.y, 0.f);
    s0 = glm::vec3(at.x, at.y, s0.z);
  }
  pending_.push_back({engine::PointerEvent::Kind::Down, 0, s0.x, s0.y});
  for (int i = 1; i <= kDragSteps; ++i) {
    float t = static_cast<float>(i) / kDragSteps;
    glm::vec3 s = s0 + (s1 - s0) * t;
    pending_.push_back({engine::PointerEvent::Kind::Move, 0, s.x, s.y});
  }
  pending_.push_back({engine::PointerEvent::Kind::Up, 0, s1.x, s1.y});
}
