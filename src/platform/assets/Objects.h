#pragma once

#include <string>
#include <vector>

#include "platform/objects/Engine.h"
#include "platform/objects/GameObject.h"

namespace engine {

class Template;
class Transform;

// Scene-wide object operations on the current engine.

// A new active object at the top level, or under `parent`.
GameObject& CreateGameObject(std::string name, Transform* parent = nullptr);
// Builds the template as a child of `parent` (top level when null), keeping its own local
// placement. Null on failure, with the reason in the log.
GameObject* Instantiate(const Template& source, Transform* parent = nullptr);
// Takes effect at the end of the frame, or after `delay` seconds of game time.
void Destroy(GameObject* object, float delay = 0.f);
void Destroy(Component* component);
void DestroyImmediate(GameObject* object);
// Kept across scene changes.
void DontDestroyOnLoad(GameObject& object);

template <class T>
T* FindObjectOfType() {
  return Engine::current().scene().FindObjectOfType<T>();
}
template <class T>
std::vector<T*> FindObjectsOfType() {
  return Engine::current().scene().FindObjectsOfType<T>();
}

}  // namespace engine
