/*
 * Computes a UI canvas's scale from the screen size and keeps its object and children laid out to
 * match. Refresh compares the screen and settings with the values it last used and does the rest
 * only on a change: new scale, new local rect, own placement, then the child rectangles. Canvases
 * list themselves with the running engine on construction and leave the list on destruction.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/assets/FieldCodec.h"
#include "platform/objects/Engine.h"
#include "platform/objects/EngineObjectList.h"
#include "platform/objects/GameObject.h"
#include "platform/ui/RectTransform.h"

namespace engine {
namespace {

glm::vec2 ScreenSize() {
  const Engine& engine = Engine::current();
  return {static_cast<float>(engine.screenWidth()), static_cast<float>(engine.screenHeight())};
}

}  // namespace

Canvas::Canvas() : list_(&EngineObjectList<Canvas>::Of(Engine::current())) {
  list_->Add(this);
  Refresh();
}

Canvas::~Canvas() {
  list_->Remove(this);
}

const std::vector<Canvas*>& Canvas::all() {
  return EngineObjectList<Canvas>::Of(Engine::current()).items();
}

void Canvas::InDrawOrder(std::vector<Canvas*>& out) {
  out.clear();
  for (Canvas* c : all()) {
    if (c->isActiveAndEnabled()) out.push_back(c);
  }
  // Stable, so canvases of equal order keep the order they were made in.
  std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
    return a->sortingOrder < b->sortingOrder;
  });
}

float Canvas::ScaleFactorFor(glm::vec2 screen, glm::vec2 reference, float matchWidthOrHeight,
                             bool fitWidth) {
  screen = glm::max(screen, glm::vec2(1.f));
  // Written with negations so that a NaN reference also gives 1.
  if (!(reference.x > 0.f) || !(reference.y > 0.f)) return 1.f;
  float match = std::clamp(matchWidthOrHeight, 0.f, 1.f);
  float logWidth = std::log2(screen.x / reference.x);
  float logHeight = std::log2(screen.y / reference.y);
  // A 1080x2400 screen on a 1080x1920 reference at match 0.5 blends 0 and log2(1.25) into about
  // 0.161, a scale of 1.118; fitWidth lowers that to the width's ratio, 1.
  const float blend = logWidth + (logHeight - logWidth) * match;
  return std::exp2(fitWidth ? std::min(blend, logWidth) : blend);
}

void Canvas::Refresh() {
  glm::vec2 screen = ScreenSize();
  if (screen == screen_ && reference_ == referenceResolution && match_ == matchWidthOrHeight &&
      fitWidth_ == fitWidth) {
    return;
  }
  Rect before = localRect_;
  screen_ = screen;
  reference_ = referenceResolution;
  match_ = matchWidthOrHeight;
  fitWidth_ = fitWidth;
  scale_ = ScaleFactorFor(screen, referenceResolution, matchWidthOrHeight, fitWidth);
  glm::vec2 size = screen / scale_;
  localRect_ = {0, 0, size.x, size.y};
  // Until the canvas has awoken just the numbers change; Awake does the placing.
  if (!awoken()) return;
  Place();
  const GameObject& go = gameObject();
  for (size_t i = 0; i < go.childCount(); ++i) {
    if (auto* child = dynamic_cast<RectTransform*>(&go.child(i)->transform())) {
      child->Follow(before, localRect_);
    }
  }
}

void Canvas::Place() {
  Transform& t = transform();
  t.set_localPosition(glm::vec3(0.f));
  t.set_localScale(glm::vec3(scale_, scale_, 1.f));
  if (auto* rt = dynamic_cast<RectTransform*>(&t)) {
    rt->canvas_ = this;
    rt->applied_ = rt->current();
  }
}

void Canvas::Awake() {
  // Refresh may find nothing changed since the constructor and return early, so Place is called
  // regardless.
  Refresh();
  Place();
}

void Canvas::OnEnable() {
  Refresh();
}

void Canvas::Reflect(FieldList<Canvas>& f) {
  f.Field("referenceResolution", &Canvas::referenceResolution)
      .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
      .Field("fitWidth", &Canvas::fitWidth)
      .Field("sortingOrder", &Canvas::sortingOrder);
}

}  // namespace engine
