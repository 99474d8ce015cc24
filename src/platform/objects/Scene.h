#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/objects/HookLists.h"
#include "platform/objects/Ref.h"

namespace engine {

class Clock;
class Component;
class GameObject;
class ObjectTable;
class RoutineScheduler;
class Transform;

// Owns every object of the running game and drives their lifecycle hooks. Walks over the
// components are safe against changes made by the hooks they call: a component added during a
// walk is first called by the next walk, one destroyed during a walk is skipped.
class Scene {
 public:
  Scene(ObjectTable& table, RoutineScheduler& routines, const Clock& clock);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  // A new active object under `parent` (top level when null). `transform` replaces the plain
  // Transform, for UI objects.
  GameObject& CreateObject(std::string name, GameObject* parent = nullptr,
                           std::unique_ptr<Transform> transform = nullptr);

  // Queues destruction at the end of the frame, or `delay` game seconds from now.
  void Destroy(GameObject* object, double delay = 0);
  void Destroy(Component* component);
  // Destroys at once. Never from a hook of the object being destroyed.
  void DestroyImmediate(GameObject* object);
  // Destroys every top-level object that does not survive scene changes.
  void Clear(bool keepSurvivors = true);
  // Gives an inactive object's tree, kept for reuse, the place in the frame a newly built one
  // would take: its components are walked after every other and get Start again before their
  // next Update. Awake stays once in a component's life. False, changing nothing, when the
  // object is active or going.
  bool Recycle(GameObject& object);

  // Whole-scene lookups list components of active objects; transforms are not listed.
  template <class T>
  T* FindObjectOfType() const {
    for (Component* c : components_) {
      if (c && IsLive(*c)) {
        if (auto* typed = dynamic_cast<T*>(c)) return typed;
      }
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> FindObjectsOfType() const {
    std::vector<T*> out;
    for (Component* c : components_) {
      if (c && IsLive(*c)) {
        if (auto* typed = dynamic_cast<T*>(c)) out.push_back(typed);
      }
    }
    return out;
  }
  // The ones of `candidates` that FindObjectsOfType would list, in its order, without walking
  // every component of the scene: for types that keep a list of their own.
  template <class T>
  void LiveInOrder(const std::vector<T*>& candidates, std::vector<T*>& out) const {
    out.clear();
    for (T* c : candidates) {
      if (Lists(*c) && IsLive(*c)) out.push_back(c);
    }
    std::sort(out.begin(), out.end(),
              [](const T* a, const T* b) { return a->sceneIndex_ < b->sceneIndex_; });
  }
  GameObject* FindByPath(std::string_view path) const;
  const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }

  // Frame steps run by the engine.
  void RunStarts();
  void RunFixedUpdate();
  void RunUpdate();
  void RunLateUpdate();
  void ProcessDestroys();

  size_t componentCount() const;

  // Used by GameObject and Component.
  void Attach(GameObject& object, std::unique_ptr<Component> component);
  void OnActiveChanged(GameObject& object);
  void OnEnabledChanged(Component& component);
  void Reparent(GameObject& object, GameObject* newParent);
  // Clamped to the last place.
  void MoveAmongSiblings(GameObject& object, size_t index);
  RoutineScheduler& routines() { return routines_; }

 private:
  template <class Run>
  void Walk(HookLists::Hook hook, Run run);
  bool IsLive(const Component& c) const;
  // In this scene's list of components (not one of another scene's, nor one gone).
  bool Lists(const Component& c) const;
  void Activate(GameObject& object);
  void Deactivate(GameObject& object);
  void Enable(Component& c);
  // OnDisable, for a component whose OnEnable it answers.
  void Disable(Component& c);
  void QueueStart(Component& c);
  void MarkDestroyQueued(GameObject& object);
  // After a move: queued when it or an object now above it was queued for destruction.
  void MarkDestroyQueuedBelow(GameObject& object, bool parentQueued);
  void DestroyNow(GameObject& object);
  void DestroyNow(Component& component);
  void Unregister(GameObject& object);
  void Unregister(Component& component);
  void Relist(Component& component);
  std::unique_ptr<GameObject> Unlink(GameObject& object);

  ObjectTable& table_;
  RoutineScheduler& routines_;
  const Clock& clock_;
  std::vector<std::unique_ptr<GameObject>> roots_;
  std::vector<Component*> components_;
  HookLists hooks_;
  std::vector<Ref<Component>> startQueue_;
  std::vector<Ref<Component>> startScratch_;
  std::vector<Ref<GameObject>> destroyQueue_;
  std::vector<Ref<Component>> componentDestroyQueue_;
  struct Delayed {
    Ref<GameObject> object;
    double due;
  };
  std::vector<Delayed> delayed_;
  int walking_ = 0;
  bool holes_ = false;
};

}  // namespace engine
