#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/objects/Object.h"
#include "platform/routines/Routine.h"

namespace engine {

class Collider;
class GameObject;
class Transform;
struct Collision;

// Base of every behaviour attached to a GameObject. Hooks run on the engine's frame order;
// each says when it runs below.
class Component : public Object {
 public:
  ~Component() override = default;

  GameObject& gameObject() const { return *gameObject_; }
  Transform& transform() const;
  const std::string& name() const;
  const std::string& tag() const;
  bool CompareTag(const std::string& tag) const;

  bool enabled() const { return enabled_; }
  // Runs OnEnable/OnDisable when the object is active in the hierarchy.
  void set_enabled(bool enabled);
  bool isActiveAndEnabled() const;
  // True once Awake has run; a component built but never activated was never awoken.
  bool awoken() const { return awoken_; }

  template <class T>
  T* GetComponent() const;

  // Starts a routine owned by this component: it runs at once up to its first wait. Routines
  // end when the owner's object becomes inactive or is destroyed.
  RoutineHandle StartCoroutine(Routine routine);
  void StopCoroutine(RoutineHandle handle);
  void StopAllCoroutines();

  // Once, when the component exists on an active object (or on first activation).
  virtual void Awake() {}
  // After Awake, and every time the component becomes enabled on an active object.
  virtual void OnEnable() {}
  // Once, at the start of the first frame in which the component is active and enabled.
  virtual void Start() {}
  // Every physics step (0.02 s of game time) while active, enabled and started.
  virtual void FixedUpdate() { defaultHooks_ |= 1u << 0; }
  // Every frame while active, enabled and started.
  virtual void Update() { defaultHooks_ |= 1u << 1; }
  // Every frame after animation, while active, enabled and started.
  virtual void LateUpdate() { defaultHooks_ |= 1u << 2; }
  // When the component stops being enabled on an active object, and before OnDestroy.
  virtual void OnDisable() {}
  // Once before the component is freed, if it had been awoken.
  virtual void OnDestroy() {}
  // After a physics step in which an overlap with a trigger began.
  virtual void OnTriggerEnter(Collider& /*other*/) {}
  // After a physics step in which two solid colliders began to touch.
  virtual void OnCollisionEnter(const Collision& /*collision*/) {}
  // Pointer presses that landed on this object's collider.
  virtual void OnMouseDown() {}
  virtual void OnMouseDrag() {}
  virtual void OnMouseUp() {}

 private:
  friend class GameObject;
  friend class Scene;
  friend class HookLists;
  GameObject* gameObject_ = nullptr;
  static constexpr size_t kNotListed = static_cast<size_t>(-1);
  size_t sceneIndex_ = kNotListed;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  // Between an OnEnable and the OnDisable that answers it: a component whose object was switched
  // off again before its turn to be enabled came gets no OnDisable either.
  bool onEnabled_ = false;
  bool startQueued_ = false;
  bool destroyQueued_ = false;
  bool destroying_ = false;
  // The frame hooks found to be the empty ones above (bit n: HookLists::Hook n).
  uint8_t defaultHooks_ = 0;
  uint32_t hookIndex_[3] = {0, 0, 0};
};

}  // namespace engine

#include "platform/objects/GameObject.h"

namespace engine {
template <class T>
T* Component::GetComponent() const {
  return gameObject_->GetComponent<T>();
}
}  // namespace engine
