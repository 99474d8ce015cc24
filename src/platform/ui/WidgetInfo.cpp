/*
 * Lists the texts, buttons, toggles and sliders on the canvases, each with its path and screen
 * bounds. Every canvas is refreshed and then walked from the top down, with each object's rect
 * handed to its children so that no parent rect has to be worked out again. Entries follow the
 * canvases' draw order, and within a canvas a parent comes before its children.
 */
#include "platform/ui/WidgetInfo.h"

#include "platform/objects/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

namespace engine {
namespace {

struct Walk {
  // Null when no text measuring is wanted; text entries then keep their default ink.
  const TextFit::Measure* measure;
  float canvasScale;
  std::vector<WidgetInfo>& out;
};

void Visit(GameObject& object, const Rect& parentRect, const std::string& path, Walk& walk) {
  std::vector<WidgetInfo>& out = walk.out;
  // Returning here drops the whole subtree, not just this object.
  if (!object.activeInHierarchy() || object.hidden()) return;
  auto* rt = dynamic_cast<RectTransform*>(&object.transform());
  // LayoutIn also applies values still pending, so the walk can move transforms.
  Rect own = rt ? rt->LayoutIn(parentRect) : RectTransform::ContentRect(object);
  Rect onScreen = rt ? rt->ToScreen(own) : Rect{};
  for (const auto& c : object.components()) {
    if (!c->isActiveAndEnabled()) continue;
    WidgetInfo info;
    if (auto* text = dynamic_cast<Text*>(c.get())) {
      // Fully transparent text is left out; written this way, the test also rejects a NaN alpha.
      if (!(text->color.w > 0.f)) continue;
      info.kind = "text";
      info.text = text->text;
      info.color = text->color;
      if (walk.measure && rt) {
        const TextFit::Fitted fit = TextFit::Fit(*text, own, walk.canvasScale, *walk.measure);
        info.ink = rt->ToScreen(fit.block);
      }
    } else if (auto* button = dynamic_cast<Button*>(c.get())) {
      info.kind = "button";
      // The caption is copied into the button's entry, and when visible it still gets a text entry
      // of its own.
      if (Text* caption = object.GetComponentInChildren<Text>()) info.text = caption->text;
      info.interactable = button->interactable;
    } else if (auto* toggle = dynamic_cast<Toggle*>(c.get())) {
      info.kind = "toggle";
      info.on = toggle->isOn();
      info.interactable = toggle->interactable;
    } else if (auto* slider = dynamic_cast<Slider*>(c.get())) {
      info.kind = "slider";
      info.value = slider->value();
      info.interactable = slider->interactable;
    } else {
      continue;
    }
    info.path = path;
    info.rect = onScreen;
    out.push_back(std::move(info));
  }
  for (size_t i = 0; i < object.childCount(); ++i) {
    GameObject& child = *object.child(i);
    // The canvas object starts with an empty path, so paths begin below it: "Panel/Title", without
    // the canvas's name.
    Visit(child, own, path.empty() ? child.name() : path + "/" + child.name(), walk);
  }
}

}  // namespace

std::vector<WidgetInfo> CollectVisibleWidgets(const TextFit::Measure* measure) {
  std::vector<WidgetInfo> out;
  std::vector<Canvas*> canvases;
  Canvas::InDrawOrder(canvases);
  for (Canvas* canvas : canvases) {
    canvas->Refresh();
    GameObject& root = canvas->gameObject();
    Rect parent = root.parent() ? RectTransform::ContentRect(*root.parent()) : canvas->localRect();
    // Widgets on the canvas object itself go by the canvas's name.
    size_t first = out.size();
    Walk walk{measure, canvas->scaleFactor(), out};
    Visit(root, parent, "", walk);
    // Starts at `first` because entries from earlier canvases already have their names.
    for (size_t i = first; i < out.size(); ++i) {
      if (out[i].path.empty()) out[i].path = root.name();
    }
  }
  return out;
}

}  // namespace engine
