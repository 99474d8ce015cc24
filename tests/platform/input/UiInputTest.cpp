#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "TestContext.h"
#include "platform/input/Input.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputBlocker.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiTestKit.h"

namespace engine {
namespace {

using testing::Drag;
using testing::Inputs;
using testing::MakeCanvas;
using testing::MakeUi;
using testing::Must;
using testing::Press;
using testing::Release;
using testing::TestContext;
using Journal = std::vector<std::string>;

std::string At(glm::vec2 p) {
  return std::to_string(static_cast<int>(p.x)) + "," + std::to_string(static_cast<int>(p.y));
}

// Writes every UI pointer event it receives as "object.event@x,y".
class PointerLog : public PointerHandler {
 public:
  Journal* journal = nullptr;
  void OnPointerDown(PointerEventData& e) override { Note("down", e.position); }
  void OnDrag(PointerEventData& e) override {
    Note("drag", e.position);
    lastDelta = e.delta;
  }
  void OnPointerUp(PointerEventData& e) override { Note("up", e.position); }
  void OnPointerClick(PointerEventData& e) override { Note("click", e.position); }
  glm::vec2 lastDelta{0.f};

 private:
  void Note(const char* what, glm::vec2 at) {
    if (journal) journal->push_back(gameObject().name() + "." + what + "@" + At(at));
  }
};

// Writes the scene's mouse hooks as "object.hook".
class MouseLog : public Component {
 public:
  Journal* journal = nullptr;
  void OnMouseDown() override { Note("down"); }
  void OnMouseDrag() override { Note("drag"); }
  void OnMouseUp() override { Note("up"); }

 private:
  void Note(const char* what) {
    if (journal) journal->push_back(gameObject().name() + "." + what);
  }
};

// Stands in for the physics raycast: boxes in world space, nearest hit wins.
struct FakeWorld {
  struct Box {
    GameObject* object;
    glm::vec3 low, high;
  };
  std::vector<Box> boxes;
  int casts = 0;

  GameObject* Pick(const Ray& ray, float maxDistance) {
    ++casts;
    GameObject* best = nullptr;
    float bestT = maxDistance;
    for (const Box& b : boxes) {
      float near = 0, far = maxDistance;
      bool miss = false;
      for (int i = 0; i < 3 && !miss; ++i) {
        if (std::abs(ray.direction[i]) < 1e-9f) {
          miss = ray.origin[i] < b.low[i] || ray.origin[i] > b.high[i];
          continue;
        }
        float t0 = (b.low[i] - ray.origin[i]) / ray.direction[i];
        float t1 = (b.high[i] - ray.origin[i]) / ray.direction[i];
        near = std::max(near, std::min(t0, t1));
        far = std::min(far, std::max(t0, t1));
        miss = near > far;
      }
      if (!miss && near < bestT) {
        bestT = near;
        best = b.object;
      }
    }
    return best;
  }
};

// A main camera at the origin looking along +Z, with a fake world the presses are cast into.
class UiInput : public ::testing::Test {
 protected:
  UiInput() {
    Camera& camera = ctx.Add<Camera>("Main Camera");
    camera.gameObject().set_tag(Camera::kMainCameraTag);
    Inputs(ctx).set_scenePicker(
        [this](const Ray& ray, float maxDistance) { return world.Pick(ray, maxDistance); });
    canvas = &MakeCanvas(ctx);
  }

  // A box in the scene that fills the middle of the screen, 10 units ahead.
  GameObject& SceneBox(const char* name) {
    GameObject& go = ctx.Create(name);
    go.AddComponent<MouseLog>()->journal = &journal;
    world.boxes.push_back({&go, {-2, -2, 9}, {2, 2, 11}});
    return go;
  }

  GameObject& Widget(const char* name, glm::vec2 center, glm::vec2 size, GameObject* parent) {
    GameObject& go = MakeUi(ctx, name, parent ? *parent : canvas->gameObject(), center, size);
    go.AddComponent<Image>();
    return go;
  }
  PointerLog& Logged(GameObject& go) {
    auto* log = go.AddComponent<PointerLog>();
    log->journal = &journal;
    return *log;
  }
  Button& MakeButton(const char* name, glm::vec2 center, glm::vec2 size,
                     GameObject* parent = nullptr) {
    GameObject& go = Widget(name, center, size, parent);
    Button* button = go.AddComponent<Button>();
    button->onClick.AddListener(
        [this, name] { journal.push_back(std::string(name) + ".onClick"); });
    return *button;
  }

  void Tap(float x, float y) {
    Press(ctx, x, y);
    Release(ctx, x, y);
    ctx.Frames(1);
  }

  Journal journal;  // outlives the engine, whose teardown may still write to it
  TestContext ctx;
  FakeWorld world;
  Canvas* canvas = nullptr;
};

TEST_F(UiInput, ButtonClicksOnlyWhenReleasedOverItself) {
  MakeButton("Play", {540, 960}, {200, 100});
  struct Case {
    glm::vec2 down, up;
    bool clicks;
  };
  const std::vector<Case> cases = {
      {{540, 960}, {540, 960}, true},    // tap
      {{450, 920}, {630, 1000}, true},   // slides within the button
      {{540, 960}, {540, 1200}, false},  // slides off before release
      {{540, 1200}, {540, 960}, false},  // pressed elsewhere, released on it
  };
  for (const Case& c : cases) {
    journal.clear();
    Press(ctx, c.down.x, c.down.y);
    ctx.Frames(1);
    Release(ctx, c.up.x, c.up.y);
    ctx.Frames(1);
    int clicks = static_cast<int>(std::count(journal.begin(), journal.end(), "Play.onClick"));
    EXPECT_EQ(clicks, c.clicks ? 1 : 0) << At(c.down) << " -> " << At(c.up);
  }
}

TEST_F(UiInput, ACaptionPassesThePressToItsButton) {
  Button& button = MakeButton("Play", {540, 960}, {200, 100});
  GameObject& label = MakeUi(ctx, "Label", button.gameObject(), {100, 50}, {200, 100});
  label.AddComponent<Text>()->text = "PLAY";
  Tap(540, 960);
  EXPECT_EQ(journal, (Journal{"Play.onClick"}));

  journal.clear();
  button.interactable = false;
  Tap(540, 960);
  EXPECT_TRUE(journal.empty());
}

TEST_F(UiInput, DragEventsGoToThePressedWidgetUntilRelease) {
  GameObject& handle = Widget("Handle", {300, 300}, {100, 100}, nullptr);
  GameObject& other = Widget("Other", {700, 300}, {100, 100}, nullptr);
  PointerLog& log = Logged(handle);
  Logged(other);
  Press(ctx, 300, 300);
  ctx.Frames(1);
  Drag(ctx, 320, 300);
  Drag(ctx, 700, 310);  // over the other widget
  ctx.Frames(1);
  EXPECT_EQ(log.lastDelta, glm::vec2(380, 10));
  ctx.Frames(2);  // no moves, no drags
  Drag(ctx, 900, 900);
  Release(ctx, 900, 900);
  ctx.Frames(1);
  EXPECT_EQ(journal, (Journal{"Handle.down@300,300", "Handle.drag@320,300", "Handle.drag@700,310",
                              "Handle.drag@900,900", "Handle.up@900,900"}));
}

TEST_F(UiInput, TheTopmostRaycastTargetTakesThePress) {
  GameObject& panel = Widget("Panel", {540, 960}, {800, 800}, nullptr);
  GameObject& child = Widget("Child", {400, 400}, {200, 200}, &panel);
  GameObject& later = Widget("Later", {540, 960}, {100, 100}, nullptr);
  Logged(panel);
  Logged(child);
  Logged(later);
  struct Case {
    glm::vec2 at;
    const char* expected;
  };
  const std::vector<Case> cases = {
      {{200, 600}, "Panel"},  // the panel only
      {{560, 990}, "Later"},  // a later sibling draws above the panel's child
      {{460, 900}, "Child"},  // a child draws above its parent
  };
  for (const Case& c : cases) {
    journal.clear();
    Tap(c.at.x, c.at.y);
    ASSERT_FALSE(journal.empty()) << c.expected;
    EXPECT_EQ(journal[0], std::string(c.expected) + ".down@" + At(c.at));
  }

  // Hidden objects and graphics that are no raycast target are passed over.
  later.SetActive(false);
  journal.clear();
  Tap(540, 960);
  EXPECT_EQ(journal[0], "Child.down@540,960");
  Must(child.GetComponent<Image>()).raycastTarget = false;
  journal.clear();
  Tap(540, 960);
  EXPECT_EQ(journal[0], "Panel.down@540,960");

  // A canvas with a higher order lies above.
  Canvas& popup = MakeCanvas(ctx, "Popup");
  popup.sortingOrder = 1;
  GameObject& dialog = MakeUi(ctx, "Dialog", popup.gameObject(), {540, 960}, {300, 300});
  dialog.AddComponent<Image>();
  Logged(dialog);
  canvas->gameObject().transform().SetAsLastSibling();
  journal.clear();
  Tap(540, 960);
  EXPECT_EQ(journal[0], "Dialog.down@540,960");
}

TEST_F(UiInput, UiPressesNeverReachTheScene) {
  SceneBox("Box");
  MakeButton("Pause", {540, 960}, {100, 100});
  Tap(540, 960);
  EXPECT_EQ(journal, (Journal{"Pause.onClick"}));
  EXPECT_EQ(world.casts, 0);

  // Beside the button the box behind it is hit.
  journal.clear();
  Tap(640, 960);
  EXPECT_EQ(journal, (Journal{"Box.down", "Box.up"}));

  // A blocker swallows everything, whatever its own rect.
  journal.clear();
  GameObject& shield = MakeUi(ctx, "Shield", canvas->gameObject(), {0, 0}, {0, 0});
  shield.AddComponent<InputBlocker>();
  Tap(540, 960);
  Tap(640, 960);
  EXPECT_TRUE(journal.empty());
  shield.SetActive(false);
  Tap(640, 960);
  EXPECT_EQ(journal, (Journal{"Box.down", "Box.up"}));
}

TEST_F(UiInput, ScenePressesStayWithTheFirstObjectPressed) {
  SceneBox("Box");
  Press(ctx, 540, 960);
  ctx.Frames(1);
  EXPECT_EQ(journal, (Journal{"Box.down"}));
  ctx.Frames(1);      // held without moving
  Drag(ctx, 10, 10);  // off the box
  ctx.Frames(1);
  Release(ctx, 10, 10);
  ctx.Frames(2);
  EXPECT_EQ(journal, (Journal{"Box.down", "Box.drag", "Box.drag", "Box.up"}));

  // Pressing beside it hits nothing; moving onto it while held does not press it.
  journal.clear();
  Press(ctx, 10, 10);
  ctx.Frames(1);
  Drag(ctx, 540, 960);
  ctx.Frames(1);
  Release(ctx, 540, 960);
  ctx.Frames(1);
  EXPECT_TRUE(journal.empty());
}

TEST_F(UiInput, MouseStateFollowsThePrimaryPointer) {
  struct Frame {
    bool held, down, up;
    glm::vec2 position;
  };
  std::vector<Frame> seen;
  auto sample = [&] {
    seen.push_back({Input::GetMouseButton(0), Input::GetMouseButtonDown(0),
                    Input::GetMouseButtonUp(0), Input::mousePosition()});
  };
  Press(ctx, 100, 200);
  ctx.Frames(1);
  sample();
  Drag(ctx, 150, 250);
  ctx.Frames(1);
  sample();
  Release(ctx, 160, 260);
  ctx.Frames(1);
  sample();
  ctx.Frames(1);
  sample();
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_TRUE(seen[0].held && seen[0].down && !seen[0].up);
  EXPECT_EQ(seen[0].position, glm::vec2(100, 200));
  EXPECT_TRUE(seen[1].held && !seen[1].down && !seen[1].up);
  EXPECT_EQ(seen[1].position, glm::vec2(150, 250));
  EXPECT_TRUE(!seen[2].held && !seen[2].down && seen[2].up);
  EXPECT_EQ(seen[2].position, glm::vec2(160, 260));
  EXPECT_TRUE(!seen[3].held && !seen[3].down && !seen[3].up);
  EXPECT_FALSE(Input::GetMouseButton(1));
}

TEST_F(UiInput, WithMultiTouchOffOnlyTheFirstFingerCounts) {
  GameObject& left = Widget("Left", {300, 960}, {200, 200}, nullptr);
  GameObject& right = Widget("Right", {800, 960}, {200, 200}, nullptr);
  Logged(left);
  Logged(right);
  Input::set_multiTouchEnabled(false);
  EXPECT_FALSE(ctx.engine().multiTouchEnabled());
  Press(ctx, 300, 960, 0);
  Press(ctx, 800, 960, 1);
  ctx.Frames(1);
  EXPECT_EQ(Input::touchCount(), 1);
  Drag(ctx, 810, 960, 1);
  Release(ctx, 300, 960, 0);
  Release(ctx, 800, 960, 1);
  ctx.Frames(1);
  EXPECT_EQ(journal, (Journal{"Left.down@300,960", "Left.up@300,960", "Left.click@300,960"}));
  EXPECT_EQ(Input::touchCount(), 0);

  // Once the first finger is up, any finger may press again; with multi-touch on both count.
  journal.clear();
  Input::set_multiTouchEnabled(true);
  Press(ctx, 800, 960, 1);
  Press(ctx, 300, 960, 0);
  ctx.Frames(1);
  EXPECT_EQ(Input::touchCount(), 2);
  EXPECT_EQ(journal, (Journal{"Right.down@800,960", "Left.down@300,960"}));
}

// Samples the back key where game code reads it.
class BackWatcher : public Component {
 public:
  std::vector<bool> seen;
  void Update() override { seen.push_back(Input::backKeyDown()); }
};

TEST_F(UiInput, TheBackKeyIsDownForExactlyOneFrame) {
  BackWatcher& watcher = ctx.Add<BackWatcher>("watcher");
  ctx.Frames(1);
  Inputs(ctx).InjectBack();
  EXPECT_FALSE(Input::backKeyDown());  // not before the next input step
  ctx.Frames(2);
  Inputs(ctx).InjectBack();
  Inputs(ctx).InjectBack();
  ctx.Frames(2);
  EXPECT_EQ(watcher.seen, (std::vector<bool>{false, true, false, true, false}));
}

TEST_F(UiInput, ToggleReportsOnlyRealChanges) {
  GameObject& go = Widget("Sound", {540, 960}, {100, 100}, nullptr);
  Toggle& toggle = *go.AddComponent<Toggle>();
  std::vector<bool> changes;
  toggle.onValueChanged.AddListener([&](bool on) { changes.push_back(on); });
  ASSERT_TRUE(toggle.isOn());
  toggle.set_isOn(true);
  EXPECT_TRUE(changes.empty());
  Tap(540, 960);
  EXPECT_FALSE(toggle.isOn());
  Tap(540, 960);
  toggle.SetIsOnWithoutNotify(false);
  toggle.set_isOn(false);
  toggle.interactable = false;
  Tap(540, 960);
  EXPECT_EQ(changes, (std::vector<bool>{false, true}));
  EXPECT_FALSE(toggle.isOn());
}

TEST_F(UiInput, SliderKeepsItsValueInRange) {
  GameObject& go = Widget("Volume", {540, 960}, {400, 40}, nullptr);
  Slider& slider = *go.AddComponent<Slider>();
  std::vector<float> changes;
  slider.onValueChanged.AddListener([&](float v) { changes.push_back(v); });
  slider.set_maxValue(10);
  struct Case {
    float set, expected;
  };
  for (Case c : {Case{5, 5}, Case{-3, 0}, Case{12, 10}, Case{10, 10}, Case{NAN, 0}}) {
    slider.set_value(c.set);
    EXPECT_FLOAT_EQ(slider.value(), c.expected) << c.set;
  }
  slider.set_value(8);
  slider.set_maxValue(4);  // the value follows the new range
  EXPECT_FLOAT_EQ(slider.value(), 4);
  EXPECT_EQ(changes, (std::vector<float>{5, 0, 10, 0, 8, 4}));

  // Pressing a quarter of the way along, then dragging past the end.
  Press(ctx, 440, 960);
  ctx.Frames(1);
  EXPECT_FLOAT_EQ(slider.value(), 1);
  Drag(ctx, 2000, 960);
  ctx.Frames(1);
  EXPECT_FLOAT_EQ(slider.value(), 4);
  Release(ctx, 2000, 960);
  ctx.Frames(1);
}

TEST_F(UiInput, AWidgetDestroyedWhilePressedGetsNoMoreEvents) {
  GameObject& handle = Widget("Handle", {300, 300}, {100, 100}, nullptr);
  Logged(handle);
  Press(ctx, 300, 300);
  ctx.Frames(1);
  ctx.scene().Destroy(&handle);
  ctx.Frames(1);
  Drag(ctx, 310, 300);
  Release(ctx, 310, 300);
  ctx.Frames(1);
  EXPECT_EQ(journal, (Journal{"Handle.down@300,300"}));
}

TEST_F(UiInput, EventsInjectedWhileHandlingWaitForTheNextFrame) {
  Button& button = MakeButton("Again", {540, 960}, {100, 100});
  int clicks = 0;
  button.onClick.AddListener([&] {
    ++clicks;
    Press(ctx, 540, 960);
    Release(ctx, 540, 960);
  });
  Tap(540, 960);
  EXPECT_EQ(clicks, 1);
  ctx.Frames(1);
  EXPECT_EQ(clicks, 2);
}

// The same routing against the real physics world.
class UiInputWithPhysics : public ::testing::Test {
 protected:
  UiInputWithPhysics() {
    ctx.Add<Camera>("Main Camera").gameObject().set_tag(Camera::kMainCameraTag);
    canvas = &MakeCanvas(ctx);
  }
  // A box `size` wide at `position`, seen by the camera at the origin looking along +Z.
  GameObject& Box(const char* name, glm::vec3 position, glm::vec3 size, bool trigger = false) {
    GameObject& go = ctx.Create(name);
    go.transform().set_position(position);
    auto* box = go.AddComponent<BoxCollider>();
    box->set_size(size);
    box->set_isTrigger(trigger);
    go.AddComponent<MouseLog>()->journal = &journal;
    return go;
  }
  glm::vec2 OnScreen(const GameObject& go) {
    return glm::vec2(Camera::main()->WorldToScreenPoint(go.transform().position()));
  }

  Journal journal;
  TestContext ctx;
  Canvas* canvas = nullptr;
};

TEST_F(UiInputWithPhysics, APressOnAButtonNeverReachesTheColliderBehindIt) {
  GameObject& box = Box("Box", {0, 0, 10}, {4, 4, 2});
  glm::vec2 at = OnScreen(box);
  GameObject& pause = MakeUi(ctx, "Pause", canvas->gameObject(), at, {100, 100});
  pause.AddComponent<Image>();
  pause.AddComponent<Button>()->onClick.AddListener([&] { journal.push_back("Pause.onClick"); });
  ctx.Frames(1);
  Press(ctx, at.x, at.y);
  Release(ctx, at.x, at.y);
  ctx.Frames(1);
  EXPECT_EQ(journal, (Journal{"Pause.onClick"}));

  journal.clear();
  pause.SetActive(false);
  Press(ctx, at.x, at.y);
  Release(ctx, at.x, at.y);
  ctx.Frames(1);
  EXPECT_EQ(journal, (Journal{"Box.down", "Box.up"}));
}

TEST_F(UiInputWithPhysics, MouseHooksStayWithTheFirstColliderPressed) {
  GameObject& near = Box("Near", {0, 0, 10}, {2, 2, 2});
  Box("Far", {0, 0, 20}, {6, 6, 2});  // behind Near, seen around it
  GameObject& trigger = Box("Handle", {0, 4, 10}, {2, 1, 2}, true);
  ctx.Frames(1);
  glm::vec2 start = OnScreen(near);
  glm::vec2 elsewhere = OnScreen(trigger);
  Press(ctx, start.x, start.y);
  ctx.Frames(1);
  Drag(ctx, elsewhere.x, elsewhere.y);  // over another collider
  ctx.Frames(2);
  Release(ctx, elsewhere.x, elsewhere.y);
  ctx.Frames(1);
  EXPECT_EQ(journal, (Journal{"Near.down", "Near.drag", "Near.drag", "Near.up"}));

  // Triggers take presses too.
  journal.clear();
  Press(ctx, elsewhere.x, elsewhere.y);
  Release(ctx, elsewhere.x, elsewhere.y);
  ctx.Frames(1);
  EXPECT_EQ(journal, (Journal{"Handle.down", "Handle.up"}));
}

}  // namespace
}  // namespace engine
