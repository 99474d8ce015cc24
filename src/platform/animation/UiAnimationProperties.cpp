/*
 * Registers getter and setter pairs that let animation clips drive UI layout and colour by
 * property name. Every accessor finds its component anew on each call; where the object has none,
 * the getter answers nullopt and the setter does nothing.
 */
#include "platform/animation/UiAnimationProperties.h"

#include <optional>

#include "platform/animation/AnimationProperties.h"
#include "platform/objects/GameObject.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace engine {
namespace {

// Null when the object carries a plain Transform, which is how the accessors below tell that a
// layout property does not apply.
RectTransform* RectOf(GameObject& o) {
  return dynamic_cast<RectTransform*>(&o.transform());
}

// The object's image, or else its first graphic.
Graphic* GraphicOf(GameObject& o) {
  // Asked for first so that an object with several graphics animates its Image, whichever order
  // they were added in.
  if (Image* image = o.GetComponent<Image>()) return image;
  return o.GetComponent<Graphic>();
}

}  // namespace

void RegisterUiAnimationProperties() {
  AnimationProperties::RegisterVec2(
      "anchoredPosition",
      [](GameObject& o) -> std::optional<glm::vec2> {
        if (RectTransform* rt = RectOf(o)) return rt->anchoredPosition();
        return std::nullopt;
      },
      [](GameObject& o, const glm::vec2& v) {
        if (RectTransform* rt = RectOf(o)) rt->set_anchoredPosition(v);
      });
  AnimationProperties::RegisterVec2(
      "sizeDelta",
      [](GameObject& o) -> std::optional<glm::vec2> {
        if (RectTransform* rt = RectOf(o)) return rt->sizeDelta();
        return std::nullopt;
      },
      [](GameObject& o, const glm::vec2& v) {
        if (RectTransform* rt = RectOf(o)) rt->set_sizeDelta(v);
      });
  // Touches only the w component, so red, green and blue keep their values. It shares that
  // component with "color": if a clip drives both, the later write decides the alpha.
  AnimationProperties::RegisterFloat(
      "imageAlpha",
      [](GameObject& o) -> std::optional<float> {
        if (Graphic* g = GraphicOf(o)) return g->color.w;
        return std::nullopt;
      },
      [](GameObject& o, float a) {
        if (Graphic* g = GraphicOf(o)) g->color.w = a;
      });
  // Filled in by hand with the full vec4 accessors; arity 4 matches the four components they
  // exchange.
  AnimationProperty color;
  color.arity = 4;
  color.get = [](GameObject& o) -> std::optional<glm::vec4> {
    if (Graphic* g = GraphicOf(o)) return g->color;
    return std::nullopt;
  };
  color.set = [](GameObject& o, const glm::vec4& v) {
    if (Graphic* g = GraphicOf(o)) g->color = v;
  };
  AnimationProperties::Register("color", std::move(color));
}

}  // namespace engine
