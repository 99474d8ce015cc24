/*
 * Checks the list of on-screen widgets that CollectVisibleWidgets builds from the live scene. The
 * first test lays out a menu on a half-size screen and compares kind, path, text, state and pixel
 * rect for each entry, then shows a hidden object and collects again. The second covers the order
 * between canvases. The result is a snapshot, so it has to be collected anew after a change.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestContext.h"
#include "platform/objects/EngineConfig.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiTestKit.h"
#include "platform/ui/WidgetInfo.h"

namespace engine {
namespace {

using testing::MakeCanvas;
using testing::MakeUi;
using testing::TestContext;

// Printed when the count is wrong, to show which widgets were found.
std::string Describe(const std::vector<WidgetInfo>& widgets) {
  std::string out;
  for (const WidgetInfo& w : widgets) out += w.kind + " " + w.path + "\n";
  return out;
}

TEST(WidgetInfoTest, ListsVisibleWidgetsWithTheirState) {
  EngineConfig config = TestContext::DefaultConfig();
  config.screenWidth = 540;
  config.screenHeight = 960;
  TestContext ctx(config);
  Canvas& canvas = MakeCanvas(ctx);
  // Covers the whole canvas, so positions inside it are also canvas positions.
  GameObject& menu = MakeUi(ctx, "MainMenu", canvas.gameObject(), {540, 960}, {1080, 1920});
  GameObject& play = MakeUi(ctx, "Play", menu, {540, 400}, {400, 100});
  play.AddComponent<Image>();
  play.AddComponent<Button>()->interactable = false;
  // Fills the button exactly, which is why both entries are expected to have the same rect.
  GameObject& caption = MakeUi(ctx, "Caption", play, {200, 50}, {400, 100});
  caption.AddComponent<Text>()->text = "PLAY";
  GameObject& sound = MakeUi(ctx, "Sound", menu, {100, 100}, {80, 80});
  sound.AddComponent<Toggle>()->SetIsOnWithoutNotify(false);
  GameObject& volume = MakeUi(ctx, "Volume", menu, {540, 200}, {600, 40});
  volume.AddComponent<Slider>()->SetValueWithoutNotify(0.25f);
  // Not visible: a hidden screen, a disabled text and a transparent one.
  GameObject& win = MakeUi(ctx, "Win", canvas.gameObject(), {540, 960}, {100, 100});
  win.AddComponent<Text>()->text = "YOU WIN";
  win.SetActive(false);
  GameObject& off = MakeUi(ctx, "Off", menu, {0, 0}, {10, 10});
  off.AddComponent<Text>()->set_enabled(false);
  GameObject& clear = MakeUi(ctx, "Clear", menu, {0, 0}, {10, 10});
  clear.AddComponent<Text>()->color.w = 0;

  std::vector<WidgetInfo> widgets = CollectVisibleWidgets();
  // Parents come before their children and siblings keep their creation order. The button's image
  // gets no entry of its own, nor does the bare MainMenu object.
  ASSERT_EQ(widgets.size(), 4u) << Describe(widgets);

  const WidgetInfo& button = widgets[0];
  EXPECT_EQ(button.kind, "button");
  EXPECT_EQ(button.path, "MainMenu/Play");
  // The button has no text itself; this comes from its Caption child.
  EXPECT_EQ(button.text, "PLAY");
  // The field is optional, and an empty one does not equal false, so this also proves that it was
  // filled in.
  EXPECT_EQ(button.interactable, false);
  // In units the button starts at (540 - 200, 400 - 50) = (340, 350) and measures 400 x 100; the
  // scale of 0.5 halves all four.
  EXPECT_EQ(button.rect, (Rect{170, 175, 200, 50}));
  EXPECT_FALSE(button.on.has_value());

  const WidgetInfo& text = widgets[1];
  EXPECT_EQ(text.kind, "text");
  EXPECT_EQ(text.path, "MainMenu/Play/Caption");
  EXPECT_EQ(text.text, "PLAY");
  EXPECT_EQ(text.rect, button.rect);
  EXPECT_FALSE(text.interactable.has_value());

  EXPECT_EQ(widgets[2].kind, "toggle");
  EXPECT_EQ(widgets[2].path, "MainMenu/Sound");
  EXPECT_EQ(widgets[2].on, false);
  EXPECT_EQ(widgets[2].interactable, true);

  EXPECT_EQ(widgets[3].kind, "slider");
  EXPECT_EQ(widgets[3].value, 0.25f);
  EXPECT_EQ(widgets[3].rect, (Rect{120, 90, 300, 20}));

  win.SetActive(true);
  widgets = CollectVisibleWidgets();
  ASSERT_EQ(widgets.size(), 5u) << Describe(widgets);
  // Last, because it was created after MainMenu. Paths start below the canvas.
  EXPECT_EQ(widgets[4].path, "Win");
  EXPECT_EQ(widgets[4].text, "YOU WIN");
}

TEST(WidgetInfoTest, CanvasesAreListedBottomFirst) {
  TestContext ctx;
  Canvas& top = MakeCanvas(ctx, "Top");
  // Top is created first, so creation order would put A ahead of B. Only the sorting order
  // explains the expected result.
  top.sortingOrder = 5;
  Canvas& bottom = MakeCanvas(ctx, "Bottom");
  MakeUi(ctx, "A", top.gameObject(), {0, 0}, {1, 1}).AddComponent<Text>();
  MakeUi(ctx, "B", bottom.gameObject(), {0, 0}, {1, 1}).AddComponent<Text>();
  std::vector<WidgetInfo> widgets = CollectVisibleWidgets();
  ASSERT_EQ(widgets.size(), 2u);
  EXPECT_EQ(widgets[0].path, "B");
  EXPECT_EQ(widgets[1].path, "A");
  top.gameObject().SetActive(false);
  // Switching a canvas object off drops the widgets under it.
  EXPECT_EQ(CollectVisibleWidgets().size(), 1u);
}

}  // namespace
}  // namespace engine
