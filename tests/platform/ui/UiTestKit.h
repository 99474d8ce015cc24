#pragma once

#include <memory>
#include <stdexcept>
#include <string>

#include "TestContext.h"
#include "platform/input/InputSystem.h"
#include "platform/objects/Engine.h"
#include "platform/objects/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace engine::testing {

// A screen-space canvas at the top of the scene.
inline Canvas& MakeCanvas(TestContext& ctx, std::string name = "Canvas") {
  GameObject& go =
      ctx.scene().CreateObject(std::move(name), nullptr, std::make_unique<RectTransform>());
  return *go.AddComponent<Canvas>();
}

// A UI object of `size` whose pivot sits at `position` from the parent's bottom-left corner.
inline GameObject& MakeUi(TestContext& ctx, std::string name, GameObject& parent,
                          glm::vec2 position, glm::vec2 size) {
  GameObject& go =
      ctx.scene().CreateObject(std::move(name), &parent, std::make_unique<RectTransform>());
  auto& rt = static_cast<RectTransform&>(go.transform());
  rt.set_anchorMin({0, 0});
  rt.set_anchorMax({0, 0});
  rt.set_sizeDelta(size);
  rt.set_anchoredPosition(position);
  return go;
}

// The component, or a test failure (thrown, so nothing dereferences a null pointer).
template <class T>
T& Must(T* found) {
  if (!found) throw std::logic_error("missing object or component");
  return *found;
}

inline InputSystem& Inputs(TestContext& ctx) {
  return Must(ctx.engine().FindSystem<InputSystem>());
}

inline void Press(TestContext& ctx, float x, float y, int finger = 0) {
  Inputs(ctx).Inject({PointerEvent::Kind::Down, finger, x, y});
}
inline void Drag(TestContext& ctx, float x, float y, int finger = 0) {
  Inputs(ctx).Inject({PointerEvent::Kind::Move, finger, x, y});
}
inline void Release(TestContext& ctx, float x, float y, int finger = 0) {
  Inputs(ctx).Inject({PointerEvent::Kind::Up, finger, x, y});
}

}  // namespace engine::testing
