#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "platform/objects/Component.h"
#include "platform/objects/FieldList.h"
#include "platform/ui/Rect.h"

namespace engine {

template <class T>
class EngineObjectList;

// The root of a screen-space UI. Its children are laid out in canvas units: the screen divided
// by the scale factor, so a layout made for the reference resolution keeps its proportions on
// any screen. The scale blends matching the width and matching the height in log space
// (matchWidthOrHeight 0 = width, 1 = height, 0.5 = the geometric mean of the two ratios), so
// neither a wider nor a taller screen crops the layout badly.
//
// The canvas owns its object's placement: local position 0 and scale = scale factor, so world
// positions below it are screen pixels when the canvas object sits at the top of the scene.
class Canvas : public Component {
 public:
  static constexpr const char* kTypeName = "Canvas";

  glm::vec2 referenceResolution{1080, 1920};
  float matchWidthOrHeight = 0.5f;
  // Never scales past the width's ratio: on a tall, narrow phone the blend alone would make
  // the layout wider than the screen and cut off whatever spans it.
  bool fitWidth = false;
  // Canvases with a higher order draw above (and take presses before) lower ones.
  int sortingOrder = 0;

  Canvas();
  ~Canvas() override;

  static float ScaleFactorFor(glm::vec2 screen, glm::vec2 reference, float matchWidthOrHeight,
                              bool fitWidth = false);

  float scaleFactor() const { return scale_; }
  // The canvas's own rect in its local units: (0, 0, screen size / scale factor).
  const Rect& localRect() const { return localRect_; }
  // Follows the screen size and the settings above; children keep their anchored positions.
  void Refresh();

  // Every canvas of the running engine, in the order they were made.
  static const std::vector<Canvas*>& all();
  // The active, enabled canvases from the bottom one to the top one.
  static void InDrawOrder(std::vector<Canvas*>& out);

  void Awake() override;
  void OnEnable() override;

  static void Reflect(FieldList<Canvas>& f);

 private:
  void Place();

  float scale_ = 1;
  Rect localRect_;
  glm::vec2 screen_{0.f};
  glm::vec2 reference_{0.f};
  float match_ = -1;
  bool fitWidth_ = false;
  EngineObjectList<Canvas>* list_;
};

}  // namespace engine
