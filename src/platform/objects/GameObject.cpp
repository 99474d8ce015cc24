#include "platform/objects/GameObject.h"

#include "platform/objects/Component.h"
#include "platform/objects/Scene.h"
#include "platform/objects/Transform.h"

namespace engine {

GameObject::GameObject(Scene& scene) : scene_(&scene) {}
GameObject::~GameObject() = default;

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  scene_->OnActiveChanged(*this);
}

size_t GameObject::siblingIndex() const {
  if (!parent_) {
    const auto& roots = scene_->roots();
    for (size_t i = 0; i < roots.size(); ++i) {
      if (roots[i].get() == this) return i;
    }
    return 0;
  }
  for (size_t i = 0; i < parent_->children_.size(); ++i) {
    if (parent_->children_[i].get() == this) return i;
  }
  return 0;
}

GameObject* GameObject::Find(std::string_view path) const {
  const GameObject* node = this;
  while (!path.empty() && node) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    const GameObject* next = nullptr;
    for (const auto& c : node->children_) {
      if (c->name_ == part) {
        next = c.get();
        break;
      }
    }
    node = next;
  }
  return const_cast<GameObject*>(node);
}

std::string GameObject::path() const {
  return parent_ ? parent_->path() + "/" + name_ : name_;
}

GameObject& GameObject::root() {
  GameObject* node = this;
  while (node->parent_) node = node->parent_;
  return *node;
}

Component* GameObject::AddComponent(std::unique_ptr<Component> component) {
  Component* raw = component.get();
  scene_->Attach(*this, std::move(component));
  return raw;
}

}  // namespace engine
