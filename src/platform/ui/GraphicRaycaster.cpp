/*
 * Finds the graphic that a screen point hits. A canvas is searched from its front: later children
 * before earlier ones, children before their parent, and the first covering raycast target wins.
 * Layout rects are worked out on the way down, from parent to child. Among the canvases that are
 * hit, the highest sortingOrder wins.
 */
#include "platform/ui/GraphicRaycaster.h"

#include "platform/objects/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace engine {
namespace {

// Top to bottom: children last to first before the object's own graphics.
Graphic* Visit(GameObject& object, const Rect& parentRect, glm::vec2 point) {
  if (!object.activeInHierarchy()) return nullptr;
  auto* rt = dynamic_cast<RectTransform*>(&object.transform());
  Rect own = rt ? rt->LayoutIn(parentRect) : RectTransform::ContentRect(object);
  // Children are tried even when the point is outside this object's own rect.
  for (size_t i = object.childCount(); i-- > 0;) {
    if (Graphic* hit = Visit(*object.child(i), own, point)) return hit;
  }
  const auto& components = object.components();
  bool placed = false;
  Rect onScreen;
  const Component* self = &object.transform();
  for (size_t i = components.size(); i-- > 0;) {
    if (components[i].get() == self) continue;  // spares a failing cast per object
    auto* g = dynamic_cast<Graphic*>(components[i].get());
    if (!g || !g->raycastTarget || !g->enabled()) continue;
    // The screen rect is computed once, and only for objects that have a raycast target.
    if (!placed) {
      if (rt) onScreen = rt->ToScreen(own);
      placed = true;
    }
    if (g->Covers(point, onScreen)) return g;
  }
  return nullptr;
}

}  // namespace

Graphic* GraphicRaycaster::Raycast(Canvas& canvas, glm::vec2 screenPoint) {
  if (!canvas.isActiveAndEnabled()) return nullptr;
  canvas.Refresh();
  GameObject& root = canvas.gameObject();
  Rect parent = root.parent() ? RectTransform::ContentRect(*root.parent()) : canvas.localRect();
  return Visit(root, parent, screenPoint);
}

Graphic* GraphicRaycaster::Raycast(glm::vec2 screenPoint) {
  Graphic* best = nullptr;
  int bestOrder = 0;
  // Among canvases of equal order the later one draws on top.
  for (Canvas* canvas : Canvas::all()) {
    // After a hit at order 5, a canvas of order 3 is skipped but another of order 5 is still
    // tried.
    if (best && canvas->sortingOrder < bestOrder) continue;
    if (Graphic* hit = Raycast(*canvas, screenPoint)) {
      best = hit;
      bestOrder = canvas->sortingOrder;
    }
  }
  return best;
}

}  // namespace engine
