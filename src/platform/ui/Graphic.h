#pragma once

#include <glm/glm.hpp>

#include "platform/objects/Component.h"
#include "platform/objects/FieldList.h"
#include "platform/ui/Rect.h"

namespace engine {

// Anything a canvas draws. A raycast target takes the presses that land on it, so whatever
// lies below (other widgets, the scene) never sees them.
class Graphic : public Component {
 public:
  glm::vec4 color{1.f};
  bool raycastTarget = true;

  // Whether a press at this screen point lands on the graphic, given its rect on screen.
  virtual bool Covers(glm::vec2 screenPoint, const Rect& screenRect) const;

 protected:
  template <class T>
  static void ReflectGraphic(FieldList<T>& f) {
    f.template Field<glm::vec4>("color", &T::color)
        .template Field<bool>("raycastTarget", &T::raycastTarget);
  }
};

}  // namespace engine
