/*
 * Works out UI rects from anchors, pivot and size delta, and keeps the transform's local position
 * in step with them. Layout flows downwards: the parent's rect gives the anchor reference and the
 * size, PlaceAt writes the position, and a changed rect is handed to the children through Follow.
 * Values written straight into the fields show up as a difference between current() and applied_,
 * and wait there until something places them. A transform with a driving canvas takes its rect
 * from that canvas, and its position is not written here.
 */
#include "platform/ui/RectTransform.h"

#include <algorithm>

#include "platform/assets/FieldCodec.h"
#include "platform/objects/Engine.h"
#include "platform/objects/GameObject.h"
#include "platform/ui/Canvas.h"

namespace engine {
namespace {

RectTransform* AsRect(Transform& t) {
  return dynamic_cast<RectTransform*>(&t);
}

Rect ScreenArea() {
  const Engine& engine = Engine::current();
  return {0, 0, static_cast<float>(engine.screenWidth()),
          static_cast<float>(engine.screenHeight())};
}

}  // namespace

glm::vec2 RectTransform::AnchorReference(const Rect& parent, glm::vec2 anchorMin,
                                         glm::vec2 anchorMax, glm::vec2 pivot) {
  // In a parent 200 wide starting at x = -100, anchors 0 and 1 with pivot 0.5 give low -100, high
  // 100 and a reference of 0.
  glm::vec2 low = parent.min() + anchorMin * parent.size();
  glm::vec2 high = parent.min() + anchorMax * parent.size();
  return low + (high - low) * pivot;
}

glm::vec2 RectTransform::SizeIn(const Rect& parent, glm::vec2 anchorMin, glm::vec2 anchorMax,
                                glm::vec2 sizeDelta) {
  // Anchors 0 and 1 in a parent 200 wide with a size delta of -20 give 180; a delta of -250 gives
  // -50, which is raised to 0.
  return glm::max((anchorMax - anchorMin) * parent.size() + sizeDelta, glm::vec2(0.f));
}

Rect RectTransform::ContentRect(const GameObject& object) {
  Transform& t = object.transform();
  if (RectTransform* rt = AsRect(t)) return rt->rect();
  if (const Canvas* canvas = object.GetComponent<Canvas>()) return canvas->localRect();
  return ScreenArea();
}

Canvas* RectTransform::drivingCanvas() const {
  return canvas_.get();
}

Rect RectTransform::ParentRect() const {
  const GameObject* parent = gameObject().parent();
  return parent ? ContentRect(*parent) : ScreenArea();
}

Rect RectTransform::OwnRect(const Rect& parent) const {
  glm::vec2 size = SizeIn(parent, anchorMin_, anchorMax_, sizeDelta_);
  // The pivot is the local origin, so a size of 100 with pivot 0.25 runs from -25 to 75.
  glm::vec2 low = -pivot_ * size;
  return {low.x, low.y, size.x, size.y};
}

Rect RectTransform::rect() const {
  if (const Canvas* canvas = drivingCanvas()) return canvas->localRect();
  return OwnRect(ParentRect());
}

glm::vec2 RectTransform::anchoredPosition() const {
  // While values are pending, the local position still belongs to the old layout, so the stored
  // field is the one to report.
  if (drivingCanvas() || pending()) return anchoredPosition_;
  return glm::vec2(localPosition()) - AnchorReference(ParentRect(), anchorMin_, anchorMax_, pivot_);
}

void RectTransform::PlaceAt(const Rect& parent, glm::vec2 anchored) {
  anchoredPosition_ = anchored;
  // Taken after the anchored position is stored, so that pending() turns false for exactly the
  // values placed here.
  applied_ = current();
  if (drivingCanvas()) return;
  glm::vec2 at = AnchorReference(parent, anchorMin_, anchorMax_, pivot_) + anchored;
  set_localPosition(glm::vec3(at, localPosition().z));
}

void RectTransform::ApplyPending(const Rect& parent) {
  if (pending()) PlaceAt(parent, anchoredPosition_);
}

// Places the ancestors before this object, because each placement measures against the parent's
// rect. The climb ends at the first parent that is not a RectTransform; if that parent has a
// canvas, the canvas is refreshed first.
void RectTransform::EnsurePlaced() {
  if (GameObject* parent = gameObject().parent()) {
    if (RectTransform* above = AsRect(parent->transform())) {
      above->EnsurePlaced();
    } else if (Canvas* canvas = parent->GetComponent<Canvas>()) {
      canvas->Refresh();
    }
  }
  if (Canvas* canvas = drivingCanvas()) {
    canvas->Refresh();
    return;
  }
  ApplyPending(ParentRect());
}

Rect RectTransform::PlacedRect() {
  EnsurePlaced();
  return rect();
}

Rect RectTransform::LayoutIn(const Rect& parentRect) {
  if (const Canvas* canvas = drivingCanvas()) return canvas->localRect();
  ApplyPending(parentRect);
  return OwnRect(parentRect);
}

Rect RectTransform::ToScreen(const Rect& local) const {
  const glm::mat4& m = localToWorld();
  // All four corners are needed because rotation can make any of them the outermost: a 100 by 100
  // rect turned by 45 degrees has bounds about 141 wide.
  glm::vec2 corners[4] = {local.min(),
                          {local.x + local.width, local.y},
                          local.max(),
                          {local.x, local.y + local.height}};
  glm::vec2 low(0.f);
  glm::vec2 high(0.f);
  for (int i = 0; i < 4; ++i) {
    glm::vec2 p(m * glm::vec4(corners[i], 0.f, 1.f));
    low = i == 0 ? p : glm::min(low, p);
    high = i == 0 ? p : glm::max(high, p);
  }
  return {low.x, low.y, high.x - low.x, high.y - low.y};
}

Rect RectTransform::screenRect() const {
  // Placing is lazy; reading a rect is the first use that needs it.
  const_cast<RectTransform*>(this)->EnsurePlaced();
  return ToScreen(rect());
}

template <class Change>
void RectTransform::ChangeLayout(Change change) {
  if (drivingCanvas()) {
    change();
    applied_ = current();
    return;
  }
  Rect parent = ParentRect();
  ApplyPending(parent);
  // Must be read before the change runs: it is derived from the local position through the old
  // anchors and pivot, and would come out different with the new ones.
  glm::vec2 anchored = anchoredPosition();
  Rect before = OwnRect(parent);
  change();
  PlaceAt(parent, anchored);
  Rect after = OwnRect(parent);
  // Children depend on this object only through its rect, so an unchanged rect ends the update
  // here.
  if (!(before == after)) ChildrenFollow(before, after);
}

void RectTransform::set_anchorMin(glm::vec2 v) {
  ChangeLayout([&] { anchorMin_ = v; });
}
void RectTransform::set_anchorMax(glm::vec2 v) {
  ChangeLayout([&] { anchorMax_ = v; });
}
void RectTransform::set_pivot(glm::vec2 v) {
  ChangeLayout([&] { pivot_ = v; });
}
void RectTransform::set_sizeDelta(glm::vec2 v) {
  ChangeLayout([&] { sizeDelta_ = v; });
}
void RectTransform::set_anchoredPosition(glm::vec2 v) {
  if (drivingCanvas()) {
    anchoredPosition_ = v;
    applied_ = current();
    return;
  }
  PlaceAt(ParentRect(), v);
}

void RectTransform::Follow(const Rect& before, const Rect& after) {
  if (drivingCanvas()) return;
  Rect ownBefore = OwnRect(before);
  if (pending()) {
    PlaceAt(after, anchoredPosition_);
  } else {
    // Recovers the offset from the old parent rect, then applies it to the new one. With both
    // anchors at 1, x = 90 in a parent ending at 100 is an offset of -10, and becomes 190 when the
    // parent ends at 200.
    glm::vec2 anchored =
        glm::vec2(localPosition()) - AnchorReference(before, anchorMin_, anchorMax_, pivot_);
    PlaceAt(after, anchored);
  }
  Rect ownAfter = OwnRect(after);
  if (!(ownBefore == ownAfter)) ChildrenFollow(ownBefore, ownAfter);
}

void RectTransform::ChildrenFollow(const Rect& before, const Rect& after) {
  const GameObject& go = gameObject();
  for (size_t i = 0; i < go.childCount(); ++i) {
    // A child without a RectTransform ends the walk on its branch, since what lies below it is not
    // laid out in this rect.
    if (RectTransform* child = AsRect(go.child(i)->transform())) child->Follow(before, after);
  }
}

void RectTransform::OnEnable() {
  EnsurePlaced();
}

void RectTransform::Reflect(FieldList<RectTransform>& f) {
  f.Field("anchorMin", &RectTransform::anchorMin_)
      .Field("anchorMax", &RectTransform::anchorMax_)
      .Field("pivot", &RectTransform::pivot_)
      .Field("anchoredPosition", &RectTransform::anchoredPosition_)
      .Field("sizeDelta", &RectTransform::sizeDelta_);
}

}  // namespace engine
