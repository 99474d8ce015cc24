#pragma once

#include <glm/glm.hpp>
#include <limits>

#include "platform/objects/FieldList.h"
#include "platform/objects/Ref.h"
#include "platform/objects/Transform.h"
#include "platform/ui/Rect.h"

namespace engine {

class Canvas;

// The transform of a UI object: placed by anchors (fractions of the parent's rect), a pivot
// (fraction of its own rect), the pivot's offset from the anchors, and the size beyond the
// anchors' span. Its local units are the canvas's; its world position is in screen pixels.
//
// The transform's local position stays the truth for where the object is, so tweens and code
// that move transforms move UI objects too; anchoredPosition is read back from it. Values a
// template writes straight into the fields are applied when the object is enabled (or at the
// first use that needs them).
class RectTransform : public Transform {
 public:
  static constexpr const char* kTypeName = "RectTransform";

  glm::vec2 anchorMin() const { return anchorMin_; }
  glm::vec2 anchorMax() const { return anchorMax_; }
  glm::vec2 pivot() const { return pivot_; }
  glm::vec2 sizeDelta() const { return sizeDelta_; }
  glm::vec2 anchoredPosition() const;
  // Each keeps the anchored position and the size delta, so the rect may move.
  void set_anchorMin(glm::vec2 v);
  void set_anchorMax(glm::vec2 v);
  void set_pivot(glm::vec2 v);
  void set_sizeDelta(glm::vec2 v);
  void set_anchoredPosition(glm::vec2 v);

  // The rect in local units, relative to the pivot. Sizes below zero count as zero.
  Rect rect() const;
  // Where it is on screen: pixels from the bottom-left, the bounds of the rect as placed by
  // every transform above it (the canvas's scale included; rotation widens the bounds).
  Rect screenRect() const;

  // The rect in local units, with this object and every one above it placed first: what the
  // children laid out in it by LayoutIn need, found once for them all.
  Rect PlacedRect();
  // For walks that lay out a subtree top-down: the own rect given the parent's, with values a
  // template wrote applied first.
  Rect LayoutIn(const Rect& parentRect);
  // The screen bounds of a rect given in this object's local units.
  Rect ToScreen(const Rect& local) const;

  // Layout maths. Where the pivot sits, in the parent's units, for a zero anchored position.
  static glm::vec2 AnchorReference(const Rect& parent, glm::vec2 anchorMin, glm::vec2 anchorMax,
                                   glm::vec2 pivot);
  static glm::vec2 SizeIn(const Rect& parent, glm::vec2 anchorMin, glm::vec2 anchorMax,
                          glm::vec2 sizeDelta);

  // The rect of whatever a UI object inside `object` is laid out in: a canvas's screen area, a
  // RectTransform's rect, or the whole screen.
  static Rect ContentRect(const GameObject& object);

  void OnEnable() override;

  static void Reflect(FieldList<RectTransform>& f);

 private:
  friend class Canvas;

  struct Layout {
    glm::vec2 anchorMin;
    glm::vec2 anchorMax;
    glm::vec2 pivot;
    glm::vec2 anchoredPosition;
    glm::vec2 sizeDelta;
    friend bool operator==(const Layout&, const Layout&) = default;
  };

  Layout current() const { return {anchorMin_, anchorMax_, pivot_, anchoredPosition_, sizeDelta_}; }
  bool pending() const { return !(current() == applied_); }
  Rect ParentRect() const;
  Rect OwnRect(const Rect& parent) const;
  Canvas* drivingCanvas() const;
  // Applies template-written values above and here, so positions read from transforms agree.
  void EnsurePlaced();
  void ApplyPending(const Rect& parent);
  void PlaceAt(const Rect& parent, glm::vec2 anchored);
  // The parent's rect changed from `before` to `after`: keep the anchored position.
  void Follow(const Rect& before, const Rect& after);
  void ChildrenFollow(const Rect& before, const Rect& after);
  template <class Change>
  void ChangeLayout(Change change);

  glm::vec2 anchorMin_{0.5f};
  glm::vec2 anchorMax_{0.5f};
  glm::vec2 pivot_{0.5f};
  glm::vec2 anchoredPosition_{0.f};
  glm::vec2 sizeDelta_{100.f};
  // What the transform was last placed from; NaN until the first placement.
  static constexpr float kUnset = std::numeric_limits<float>::quiet_NaN();
  Layout applied_{glm::vec2(kUnset), glm::vec2(kUnset), glm::vec2(kUnset), glm::vec2(kUnset),
                  glm::vec2(kUnset)};
  Ref<Canvas> canvas_;
};

}  // namespace engine
