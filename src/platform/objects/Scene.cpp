#include "platform/objects/Scene.h"

#include <algorithm>
#include <cassert>

#include "platform/objects/Component.h"
#include "platform/objects/GameObject.h"
#include "platform/objects/ObjectTable.h"
#include "platform/objects/Transform.h"
#include "platform/routines/Clock.h"
#include "platform/routines/RoutineScheduler.h"

namespace engine {

Scene::Scene(ObjectTable& table, RoutineScheduler& routines, const Clock& clock)
    : table_(table), routines_(routines), clock_(clock) {}

Scene::~Scene() {
  Clear(false);
}

GameObject& Scene::CreateObject(std::string name, GameObject* parent,
                                std::unique_ptr<Transform> transform) {
  std::unique_ptr<GameObject> object(new GameObject(*this));
  GameObject& ref = *object;
  ref.name_ = std::move(name);
  ref.parent_ = parent;
  table_.Add(ref);
  if (parent) {
    parent->children_.push_back(std::move(object));
  } else {
    roots_.push_back(std::move(object));
  }
  ref.activeInHierarchy_ = parent ? parent->activeInHierarchy_ : true;
  if (!transform) transform = std::make_unique<Transform>();
  ref.transform_ = transform.get();
  Attach(ref, std::move(transform));
  return ref;
}

void Scene::Attach(GameObject& object, std::unique_ptr<Component> component) {
  Component& c = *component;
  c.gameObject_ = &object;
  table_.Add(c);
  object.components_.push_back(std::move(component));
  // Transforms have no hooks and are reached through their objects: keeping them out of the
  // list spares every walk of the frame most of its entries.
  if (!dynamic_cast<Transform*>(&c)) {
    c.sceneIndex_ = components_.size();
    components_.push_back(&c);
    hooks_.Add(c);
  }
  if (object.activeInHierarchy_ && !object.destroyQueued_) {
    c.awoken_ = true;
    c.Awake();
    if (table_.Get(c.id()) == &c && c.enabled_ && object.activeInHierarchy_) Enable(c);
  }
}

void Scene::Enable(Component& c) {
  c.onEnabled_ = true;
  c.OnEnable();
  QueueStart(c);
}

void Scene::Disable(Component& c) {
  if (!c.onEnabled_) return;
  c.onEnabled_ = false;
  c.OnDisable();
}

void Scene::QueueStart(Component& c) {
  if (c.started_ || c.startQueued_) return;
  c.startQueued_ = true;
  startQueue_.emplace_back(&c);
}

void Scene::OnActiveChanged(GameObject& object) {
  bool parentActive = object.parent_ ? object.parent_->activeInHierarchy_ : true;
  bool nowActive = parentActive && object.activeSelf_;
  if (nowActive == object.activeInHierarchy_) return;
  if (nowActive) {
    Activate(object);
  } else {
    Deactivate(object);
  }
}

void Scene::Activate(GameObject& object) {
  Ref<GameObject> self(object);
  object.activeInHierarchy_ = true;
  // Hooks may add or destroy components and children; walk by index and re-check.
  for (size_t i = 0; i < object.components_.size() && self; ++i) {
    Component& c = *object.components_[i];
    if (!object.activeInHierarchy_) return;
    if (!c.awoken_) {
      c.awoken_ = true;
      c.Awake();
    }
    if (self && c.enabled_ && object.activeInHierarchy_ && !c.destroying_) Enable(c);
  }
  for (size_t i = 0; self && i < object.children_.size(); ++i) {
    GameObject& child = *object.children_[i];
    if (child.activeSelf_ && !child.activeInHierarchy_ && object.activeInHierarchy_) {
      Activate(child);
    }
  }
}

void Scene::Deactivate(GameObject& object) {
  Ref<GameObject> self(object);
  object.activeInHierarchy_ = false;
  for (size_t i = 0; self && i < object.components_.size(); ++i) {
    Component& c = *object.components_[i];
    routines_.StopAllOwnedBy(c.id().key());
    Disable(c);
  }
  for (size_t i = 0; self && i < object.children_.size(); ++i) {
    GameObject& child = *object.children_[i];
    if (child.activeInHierarchy_) Deactivate(child);
  }
}

void Scene::OnEnabledChanged(Component& c) {
  GameObject& object = *c.gameObject_;
  if (!object.activeInHierarchy_ || c.destroying_) return;
  if (c.enabled_) {
    if (!c.awoken_) {
      c.awoken_ = true;
      c.Awake();
    }
    Enable(c);
  } else {
    Disable(c);
  }
}

void Scene::Reparent(GameObject& object, GameObject* newParent) {
  assert(newParent != &object);
  for (GameObject* p = newParent; p; p = p->parent_) {
    if (p == &object) return;  // would make a loop
  }
  std::unique_ptr<GameObject> owned = Unlink(object);
  object.parent_ = newParent;
  if (newParent) {
    newParent->children_.push_back(std::move(owned));
  } else {
    roots_.push_back(std::move(owned));
  }
  object.transform_->MarkDirty();
  // Going with a parent that is being destroyed is decided by where the object now is.
  const bool parentQueued = newParent && newParent->destroyQueued_;
  if (!object.destroying_ && (object.destroyQueued_ || parentQueued)) {
    MarkDestroyQueuedBelow(object, parentQueued);
  }
  OnActiveChanged(object);
}

void Scene::MarkDestroyQueuedBelow(GameObject& object, bool parentQueued) {
  const bool queuedItself =
      std::any_of(destroyQueue_.begin(), destroyQueue_.end(),
                  [&](const Ref<GameObject>& r) { return r.get() == &object; });
  object.destroyQueued_ = parentQueued || queuedItself;
  for (auto& child : object.children_) MarkDestroyQueuedBelow(*child, object.destroyQueued_);
}

void Scene::MoveAmongSiblings(GameObject& object, size_t index) {
  auto& siblings = object.parent_ ? object.parent_->children_ : roots_;
  std::unique_ptr<GameObject> owned = Unlink(object);
  index = std::min(index, siblings.size());
  siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(index), std::move(owned));
}

std::unique_ptr<GameObject> Scene::Unlink(GameObject& object) {
  auto& siblings = object.parent_ ? object.parent_->children_ : roots_;
  auto it = std::find_if(siblings.begin(), siblings.end(),
                         [&](const auto& o) { return o.get() == &object; });
  assert(it != siblings.end());
  std::unique_ptr<GameObject> owned = std::move(*it);
  siblings.erase(it);
  return owned;
}

bool Scene::Lists(const Component& c) const {
  return c.sceneIndex_ < components_.size() && components_[c.sceneIndex_] == &c;
}

bool Scene::IsLive(const Component& c) const {
  return c.gameObject_->activeInHierarchy_ && !c.gameObject_->destroyQueued_ && !c.destroyQueued_;
}

template <class Run>
void Scene::Walk(HookLists::Hook hook, Run run) {
  ++walking_;
  hooks_.Walk(hook, [&](Component& c) {
    if (c.started_ && c.enabled_ && IsLive(c)) run(c);
  });
  --walking_;
}

void Scene::RunStarts() {
  if (startQueue_.empty()) return;
  std::vector<Ref<Component>>& queue = startScratch_;
  queue.clear();
  queue.swap(startQueue_);
  ++walking_;
  for (const Ref<Component>& ref : queue) {
    Component* c = ref.get();
    if (!c || c->started_) continue;
    c->startQueued_ = false;
    // One that went inactive is queued again by its next OnEnable.
    if (c->enabled_ && IsLive(*c)) {
      c->started_ = true;
      c->Start();
    }
  }
  --walking_;
}

void Scene::RunFixedUpdate() {
  Walk(HookLists::kFixedUpdate, [](Component& c) { c.FixedUpdate(); });
}
void Scene::RunUpdate() {
  Walk(HookLists::kUpdate, [](Component& c) { c.Update(); });
}
void Scene::RunLateUpdate() {
  Walk(HookLists::kLateUpdate, [](Component& c) { c.LateUpdate(); });
}

void Scene::MarkDestroyQueued(GameObject& object) {
  object.destroyQueued_ = true;
  for (auto& child : object.children_) MarkDestroyQueued(*child);
}

void Scene::Destroy(GameObject* object, double delay) {
  if (!object || object->destroyQueued_) return;
  if (delay > 0) {
    delayed_.push_back({Ref<GameObject>(object), clock_.time() + delay});
    return;
  }
  MarkDestroyQueued(*object);
  destroyQueue_.emplace_back(object);
}

void Scene::Destroy(Component* component) {
  if (!component || component->destroyQueued_) return;
  assert(component != component->gameObject_->transform_ && "destroy the object instead");
  component->destroyQueued_ = true;
  componentDestroyQueue_.emplace_back(component);
}

void Scene::ProcessDestroys() {
  double now = clock_.time();
  for (size_t i = 0; i < delayed_.size();) {
    Delayed& d = delayed_[i];
    if (!d.object || d.due <= now + Clock::kEpsilon) {
      if (d.object) Destroy(d.object.get());
      delayed_.erase(delayed_.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
  // Hooks run here may queue more destruction; it is carried out in the same step.
  while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
    std::vector<Ref<Component>> components;
    components.swap(componentDestroyQueue_);
    for (const auto& ref : components) {
      if (Component* c = ref.get()) DestroyNow(*c);
    }
    std::vector<Ref<GameObject>> objects;
    objects.swap(destroyQueue_);
    for (const auto& ref : objects) {
      if (GameObject* o = ref.get()) DestroyNow(*o);
    }
  }
  if (holes_ && walking_ == 0) {
    std::erase(components_, nullptr);
    for (size_t i = 0; i < components_.size(); ++i) components_[i]->sceneIndex_ = i;
    holes_ = false;
  }
}

void Scene::DestroyImmediate(GameObject* object) {
  if (object) DestroyNow(*object);
}

void Scene::DestroyNow(GameObject& object) {
  if (object.destroying_) return;
  Ref<GameObject> self(object);
  object.destroying_ = true;
  MarkDestroyQueued(object);
  if (object.activeInHierarchy_) Deactivate(object);
  if (!self) return;
  std::vector<Component*> all = object.GetComponentsInChildren<Component>(true);
  for (Component* c : all) {
    c->destroying_ = true;
    // Every object below goes with this one: destroying one of them from a hook does nothing.
    c->gameObject_->destroying_ = true;
    routines_.StopAllOwnedBy(c->id().key());
  }
  for (Component* c : all) {
    if (c->awoken_) c->OnDestroy();
  }
  Unregister(object);
  std::unique_ptr<GameObject> owned = Unlink(object);
  owned.reset();
}

void Scene::DestroyNow(Component& c) {
  if (c.destroying_) return;
  c.destroying_ = true;
  routines_.StopAllOwnedBy(c.id().key());
  Disable(c);
  if (c.awoken_) c.OnDestroy();
  auto& list = c.gameObject_->components_;
  auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &c; });
  if (it == list.end()) return;
  std::unique_ptr<Component> owned = std::move(*it);
  list.erase(it);
  Unregister(c);
}

void Scene::Unregister(Component& c) {
  if (c.sceneIndex_ != Component::kNotListed) {
    components_[c.sceneIndex_] = nullptr;
    holes_ = true;
    hooks_.Remove(c);
  }
  table_.Remove(c);
}

void Scene::Unregister(GameObject& object) {
  for (auto& c : object.components_) Unregister(*c);
  for (auto& child : object.children_) Unregister(*child);
  table_.Remove(object);
}

void Scene::Clear(bool keepSurvivors) {
  std::vector<Ref<GameObject>> doomed;
  for (const auto& root : roots_) {
    if (!keepSurvivors || !root->survivesSceneChange_) doomed.emplace_back(root.get());
  }
  for (const auto& ref : doomed) {
    if (GameObject* o = ref.get()) DestroyNow(*o);
  }
  if (walking_ == 0) {
    std::erase(components_, nullptr);
    for (size_t i = 0; i < components_.size(); ++i) components_[i]->sceneIndex_ = i;
    holes_ = false;
  }
}

bool Scene::Recycle(GameObject& object) {
  if (object.activeInHierarchy_ || object.destroyQueued_) return false;
  for (Component* c : object.GetComponentsInChildren<Component>(true)) Relist(*c);
  return true;
}

void Scene::Relist(Component& c) {
  c.started_ = false;
  if (c.sceneIndex_ == Component::kNotListed) return;
  components_[c.sceneIndex_] = nullptr;
  holes_ = true;
  c.sceneIndex_ = components_.size();
  components_.push_back(&c);
  hooks_.Remove(c);
  hooks_.Add(c);
}

GameObject* Scene::FindByPath(std::string_view path) const {
  size_t slash = path.find('/');
  std::string_view first = path.substr(0, slash);
  for (const auto& root : roots_) {
    if (root->name() == first) {
      return slash == std::string_view::npos ? root.get() : root->Find(path.substr(slash + 1));
    }
  }
  return nullptr;
}

size_t Scene::componentCount() const {
  return static_cast<size_t>(
      std::count_if(components_.begin(), components_.end(), [](Component* c) { return c; }));
}

}  // namespace engine
