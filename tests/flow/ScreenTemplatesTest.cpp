/*
 * Loads the UI templates straight from the assets, with no screen controller running, and checks
 * their layout, animation states and component references. Show instantiates a template under one
 * bare canvas and lets its opening run out; RectOf and TapTarget then tell where a widget lies and
 * which object a touch would reach. Screens stay children of that canvas for the whole test, so
 * one shown later can cover an earlier one, and the tests hide a screen where that would matter.
 * The last test instead feeds the loader a broken template and reads the log.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ScreenTestKit.h"
#include "flow/UIGameplay.h"
#include "flow/UILoading.h"
#include "flow/UILose.h"
#include "flow/UIMenu.h"
#include "flow/UISettings.h"
#include "flow/UITransition.h"
#include "flow/UIWin.h"
#include "gameplay/HandleGrip.h"
#include "platform/animation/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputBlocker.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

namespace screens_test {
namespace {

// The bounds the rects are measured against: the curtain has to fill them exactly, and the far
// corner tapped in the overlay test is (1079, 1919).
constexpr float kWidth = 1080;
constexpr float kHeight = 1920;

// Each screen alone on a portrait canvas, as a player would see it.
class ScreenTemplatesTest : public GameSceneTest {
 protected:
  // The base set-up comes first because MakeEngine points its config at the asset folder made
  // there. No scene is built, so the canvas has to be made by hand.
  void SetUp() override {
    GameSceneTest::SetUp();
    MakeEngine();
    GameObject& canvas =
        ctx_->scene().CreateObject("Canvas", nullptr, std::make_unique<engine::RectTransform>());
    canvas.AddComponent<engine::Canvas>();
    canvas_ = &canvas;
  }

  // A template that fails to load or instantiate is recorded as a failure and the canvas is
  // returned instead, so the reference is valid either way and the test can go on to the next
  // screen.
  GameObject& Show(const std::string& name) {
    auto tpl = engine::Resources::LoadTemplate("Prefabs/UI/" + name);
    EXPECT_TRUE(tpl) << name;
    GameObject* made = tpl ? engine::Instantiate(*tpl, &canvas_->transform()) : nullptr;
    EXPECT_NE(made, nullptr) << name;
    if (!made) return *canvas_;
    // Makes the screen visible whatever active state the template was saved with.
    made->SetActive(true);
    ctx_->Frames(30);  // past any opening animation
    return *made;
  }

  // The cast is unchecked, so the component must sit on an object whose transform is a
  // RectTransform.
  static engine::Rect RectOf(const engine::Component& c) {
    return static_cast<const engine::RectTransform&>(c.transform()).screenRect();
  }

  // The widget a tap at `at` reaches: the nearest handler above the graphic it lands on.
  static GameObject* TapTarget(glm::vec2 at) {
    engine::Graphic* hit = engine::GraphicRaycaster::Raycast(at);
    // The walk starts at the hit object itself, so a graphic that has its own handler is the
    // answer before any parent is looked at.
    for (GameObject* o = hit ? &hit->gameObject() : nullptr; o; o = o->parent()) {
      if (o->GetComponent<engine::PointerHandler>()) return o;
    }
    // With no handler on the way up, the graphic's own object is returned, so a failed comparison
    // still shows what was hit. Null means that no graphic was there.
    return hit ? &hit->gameObject() : nullptr;
  }

  // Set in SetUp and made in the scene of ctx_, so it must not be used after TearDown has reset
  // the engine.
  GameObject* canvas_ = nullptr;
};

// Show appends each name to "Prefabs/UI/", so the spelling has to match the template. "Pause" is
// checked here although it is not among the eleven screens loaded at start-up.
const char* kScreens[] = {"Loading", "MainMenu", "Gameplay", "Tutorial",   "Shop",    "Settings",
                          "Win",     "Lose",     "Leave",    "Transition", "Raycast", "Pause"};

TEST_F(ScreenTemplatesTest, ButtonsAreBigOnScreenReadableAndReachable) {
  for (const char* name : kScreens) {
    SCOPED_TRACE(name);
    GameObject& screen = Show(name);
    for (auto* button : screen.GetComponentsInChildren<engine::Button>()) {
      SCOPED_TRACE(button->gameObject().path());
      engine::Rect r = RectOf(*button);
      EXPECT_GE(r.x, 0.f);
      EXPECT_GE(r.y, 0.f);
      // With the least width of 280, a button can start no further right than x = 800, since 800 +
      // 280 = 1080.
      EXPECT_LE(r.x + r.width, kWidth);
      EXPECT_LE(r.y + r.height, kHeight);
      EXPECT_GE(r.height, 110.f);
      EXPECT_GE(r.width, 280.f);
      auto* caption = button->gameObject().GetComponentInChildren<engine::Text>();
      // The lines below dereference the caption, so a button without one ends the whole test, not
      // just this screen.
      ASSERT_NE(caption, nullptr);
      EXPECT_FALSE(caption->text.empty());
      EXPECT_GE(caption->fontSize, 48);
      EXPECT_EQ(TapTarget(r.center()), &button->gameObject()) << "something covers it";
    }
    for (auto* toggle : screen.GetComponentsInChildren<engine::Toggle>()) {
      SCOPED_TRACE(toggle->gameObject().path());
      EXPECT_EQ(TapTarget(RectOf(*toggle).center()), &toggle->gameObject());
      EXPECT_GE(RectOf(*toggle).height, 100.f);
    }
    for (auto* text : screen.GetComponentsInChildren<engine::Text>()) {
      EXPECT_GE(text->fontSize, 48) << text->gameObject().path();
      // A text that took raycasts could catch touches meant for a widget underneath it.
      EXPECT_FALSE(text->raycastTarget) << text->gameObject().path();
    }
    // The screen stays under the canvas, so it is hidden to keep it from covering the next one.
    screen.SetActive(false);
  }
}

TEST_F(ScreenTemplatesTest, DialogsAndTheLoadingScreenHaveCloseStates) {
  for (const char* name : {"Loading", "Settings", "Leave", "Pause"}) {
    SCOPED_TRACE(name);
    GameObject& screen = Show(name);
    auto* anim = screen.GetComponent<engine::Animator>();
    ASSERT_NE(anim, nullptr);
    EXPECT_NE(anim->FindState("Close"), nullptr);
  }
  for (const char* name : {"Settings", "Leave", "Pause"}) {
    // The dialogs were left on the canvas by the loop above and are found by their template names.
    // The loading screen is left out here, as only its "Close" state is required.
    auto* anim = canvas_->Find(name)->GetComponent<engine::Animator>();
    EXPECT_EQ(anim->defaultState, "Open") << name;
    EXPECT_NE(anim->FindState("Open"), nullptr) << name;
  }
}

TEST_F(ScreenTemplatesTest, OverlayAndCurtainSwallowEveryTouch) {
  GameObject& menu = Show("MainMenu");
  glm::vec2 play = RectOf(*menu.GetComponent<UIMenu>()->play).center();
  // Shows that the button can be reached while uncovered; without this the later checks would
  // prove nothing about what covers it.
  ASSERT_EQ(TapTarget(play), &menu.GetComponent<UIMenu>()->play->gameObject());
  GameObject& curtain = Show("Transition");
  auto& background = *curtain.GetComponent<UITransition>()->background;
  EXPECT_FLOAT_EQ(background.color.w, 0.f) << "clear at first use";
  EXPECT_EQ(RectOf(background).width, kWidth);
  EXPECT_EQ(RectOf(background).height, kHeight);
  // Zero alpha does not let the touch through: the point that reached the play button a moment ago
  // now ends at the curtain.
  EXPECT_EQ(TapTarget(play), &curtain);
  curtain.SetActive(false);
  GameObject& overlay = Show("Raycast");
  ASSERT_NE(overlay.GetComponent<engine::InputBlocker>(), nullptr);
  // One unit in from two opposite corners, and the play button between them.
  for (glm::vec2 at : {glm::vec2(1, 1), play, glm::vec2(kWidth - 1, kHeight - 1)}) {
    EXPECT_EQ(TapTarget(at), &overlay);
  }
}

TEST_F(ScreenTemplatesTest, ScreensCarryTheirContent) {
  GameObject& menu = Show("MainMenu");
  const UIMenu& uiMenu = *menu.GetComponent<UIMenu>();
  EXPECT_TRUE(uiMenu.money && uiMenu.level && uiMenu.settings && uiMenu.play);
  EXPECT_EQ(menu.Find("CoinCounter/Icon")->GetComponent<engine::Image>()->sprite(), "coin");

  GameObject& loading = Show("Loading");
  const UILoading& uiLoading = *loading.GetComponent<UILoading>();
  ASSERT_TRUE(uiLoading.loadingBar && uiLoading.loading);
  EXPECT_FLOAT_EQ(uiLoading.loadingBar->minValue(), 0.f);
  EXPECT_FLOAT_EQ(uiLoading.loadingBar->maxValue(), 1.f);
  // The bar only displays progress, so a touch must not drag it.
  EXPECT_FALSE(uiLoading.loadingBar->interactable);

  GameObject& settings = Show("Settings");
  const UISettings& uiSettings = *settings.GetComponent<UISettings>();
  // The size is asserted first because the loop would pass silently on an empty list.
  ASSERT_EQ(uiSettings.toggleData.size(), 2u);
  for (const auto& data : uiSettings.toggleData) {
    ASSERT_TRUE(data.toggle && data.handleOn && data.backgroundOn) << data.name;
    EXPECT_TRUE(data.toggle->isOn()) << "switches start on, like unmuted effects and haptics";
  }
  EXPECT_TRUE(uiSettings.accept);

  GameObject& hud = Show("Gameplay");
  const UIGameplay& uiGameplay = *hud.GetComponent<UIGameplay>();
  ASSERT_EQ(uiGameplay.boneImage.size(), 20u);
  for (const auto& marker : uiGameplay.boneImage) {
    ASSERT_TRUE(marker);
    // A ring may be spread off its point, so it takes the touch and hands it to the point.
    EXPECT_TRUE(marker->raycastTarget);
    EXPECT_NE(marker->GetComponent<HandleGrip>(), nullptr);
  }
  ASSERT_TRUE(uiGameplay.ready && uiGameplay.level && uiGameplay.perfect);
  EXPECT_FALSE(uiGameplay.perfect->gameObject().activeSelf()) << "shown only as a wall passes";
  EXPECT_NE(uiGameplay.ready->GetComponent<engine::Animator>(), nullptr);
  EXPECT_FALSE(uiGameplay.imageSprites.empty());

  for (const char* name : {"Win", "Lose"}) {
    SCOPED_TRACE(name);
    GameObject& result = Show(name);
    std::vector<engine::Ref<engine::RectTransform>> coins;
    engine::Ref<GameObject> target;
    // The two result screens keep their coins in different component types, so whichever is
    // present is copied out and the checks below are shared. If neither is there, the list stays
    // empty and the size check fails.
    if (auto* w = result.GetComponent<UIWin>()) {
      coins = w->getCoin;
      target = w->coinObj;
      EXPECT_TRUE(w->playerCoin && w->watchAds && w->cont);
    }
    if (auto* l = result.GetComponent<UILose>()) {
      coins = l->getCoin;
      target = l->coinObj;
      EXPECT_TRUE(l->playerCoin && l->retry && l->cont && l->reward);
    }
    ASSERT_EQ(coins.size(), 6u);
    for (const auto& coin : coins) {
      ASSERT_TRUE(coin);
      EXPECT_FALSE(coin->gameObject().activeSelf()) << "shown only when they fly";
    }
    ASSERT_TRUE(target);
    EXPECT_EQ(target->GetComponent<engine::Image>()->sprite(), "coin");
  }
}

TEST_F(ScreenTemplatesTest, AMalformedSwitchEntryIsNamedInTheError) {
  // "knob" is not a field of a switch entry. The reported path is built from the list, the entry's
  // index and the wrong key: /toggleData/0/knob.
  assets_->Write("Broken/Settings", R"({"name": "Settings", "rect": {}, "components": [
      {"type": "UISettings", "toggleData": [{"name": "Sound", "knob": "#"}]}]})");
  EXPECT_FALSE(engine::Resources::LoadTemplate("Broken/Settings"));
  bool named = false;
  for (const auto& line : ctx_->log().lines()) {
    // Both pieces must stand in the same log line, so the message names the place and the reason
    // together.
    if (line.text.find("/toggleData/0/knob") != std::string::npos &&
        line.text.find("unknown field \"knob\" of a settings switch") != std::string::npos) {
      named = true;
    }
  }
  EXPECT_TRUE(named);
}

}  // namespace
}  // namespace screens_test
