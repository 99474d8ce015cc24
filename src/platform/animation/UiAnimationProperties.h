#pragma once

namespace engine {

// Adds the UI's animatable properties to the current engine's table: "anchoredPosition" and
// "sizeDelta" of a RectTransform, "color" and "imageAlpha" of the object's Image (or else its
// first Graphic).
void RegisterUiAnimationProperties();

}  // namespace engine
