#pragma once

#include <functional>
#include <glm/glm.hpp>
#include <vector>

#include "platform/input/PointerEvent.h"
#include "platform/objects/EngineSystem.h"
#include "platform/objects/Ref.h"
#include "platform/render/Projection.h"
#include "platform/ui/PointerEventData.h"

namespace engine {

class Engine;
class GameObject;

// Pointer and key input. Every source (tests, input scripts, the autoplayer, the window)
// injects events here; they queue up and are handled in order at frame step 4.
//
// A press goes to the UI first: the topmost raycast target under it takes it, and the handlers
// of the nearest object above that target with any receive pointer-down, a drag per move while
// held, pointer-up, and a click when released over the same object. Only a press no UI target
// takes is cast into the scene through the main camera: the collider's object gets OnMouseDown,
// OnMouseDrag every frame while held, OnMouseUp on release, always the object first pressed.
//
// The mouse state (position, button 0, the scene's mouse hooks) follows the primary pointer:
// the finger that went down while no other was held. With multi-touch off only that finger
// counts; others are ignored until they lift.
class InputSystem : public EngineSystem {
 public:
  // The object whose collider the ray meets first within maxDistance, or null.
  using ScenePicker = std::function<GameObject*(const Ray& ray, float maxDistance)>;

  explicit InputSystem(Engine& engine);

  void Inject(const PointerEvent& event);
  void InjectBack();
  size_t queuedEvents() const { return queue_.size(); }

  glm::vec2 mousePosition() const { return mousePosition_; }
  bool mouseHeld() const { return primaryHeld_; }
  bool mouseWentDown() const { return mouseDown_; }
  bool mouseWentUp() const { return mouseUp_; }
  int touchCount() const { return static_cast<int>(pointers_.size()); }
  bool backKeyDown() const { return backDown_; }

  // Replaces the physics raycast (triggers included) that finds pressed scene objects.
  void set_scenePicker(ScenePicker picker) { scenePicker_ = std::move(picker); }

  void ProcessInput() override;

 private:
  struct QueuedEvent {
    bool back = false;
    PointerEvent pointer;
  };
  struct Pointer {
    int finger = 0;
    glm::vec2 position{0.f};
    glm::vec2 pressPosition{0.f};
    // The object whose handlers receive this press; empty when the UI did not take it or
    // nothing handles it.
    Ref<GameObject> uiPress;
    Ref<GameObject> scenePress;
  };

  void Handle(const PointerEvent& event);
  void Down(int finger, glm::vec2 at);
  void Move(Pointer& pointer, glm::vec2 at);
  void Up(size_t index, glm::vec2 at);
  Pointer* Find(int finger);
  GameObject* PickScene(glm::vec2 at);

  Engine& engine_;
  std::vector<QueuedEvent> queue_;
  std::vector<QueuedEvent> handling_;
  std::vector<Pointer> pointers_;
  // Fingers that went down while multi-touch was off and another finger was held.
  std::vector<int> ignored_;
  bool primaryHeld_ = false;
  int primaryFinger_ = 0;
  glm::vec2 mousePosition_{0.f};
  bool mouseDown_ = false;
  bool mouseUp_ = false;
  bool backDown_ = false;
  // The scene object pressed this frame gets no drag until the next one.
  bool scenePressedThisFrame_ = false;
  ScenePicker scenePicker_;
};

}  // namespace engine
