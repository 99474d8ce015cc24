#pragma once

#include <mutex>
#include <string>

#include "platform/assets/Objects.h"
#include "platform/objects/Component.h"
#include "platform/objects/Engine.h"
#include "platform/objects/Ref.h"

template <class T>
struct SingletonState {
  engine::Ref<T> _instance;
  bool applicationIsQuitting = false;
};

// Base of the game's one-of-a-kind services. Instance finds the service in the scene, or
// makes a holder object for it on first use.
template <class T>
class SingletonComponent : public engine::Component {
 public:
  static T* Instance();

  ~SingletonComponent() override {
    // Only a service that really ran counts: a template checked out of sight never woke.
    if (!awoken() || !engine::Engine::hasCurrent()) return;
    auto* state = engine::Engine::current().context().Find<SingletonState<T>>();
    if (state) state->applicationIsQuitting = true;
  }

  // The name the holder object gets, after "(singleton) ".
  static std::string TypeName();

 private:
  static SingletonState<T>& State() { return engine::Engine::current().Get<SingletonState<T>>(); }
  inline static std::mutex _lock;
};

template <class T>
T* SingletonComponent<T>::Instance() {
  if (State().applicationIsQuitting) return nullptr;
  std::lock_guard<std::mutex> guard(_lock);
  SingletonState<T>& s = State();
  if (!s._instance) {
    s._instance = engine::FindObjectOfType<T>();
    if (engine::FindObjectsOfType<T>().size() >= 2) {
      engine::DontDestroyOnLoad(s._instance->gameObject());
    } else if (!s._instance) {
      engine::GameObject& holder = engine::CreateGameObject("(singleton) " + TypeName());
      T* made = holder.AddComponent<T>();
      s._instance = made;
      engine::DontDestroyOnLoad(holder);
    }
  }
  return s._instance.get();
}

template <class T>
std::string SingletonComponent<T>::TypeName() {
  return T::kTypeName;
}
