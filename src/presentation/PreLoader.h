#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/GameObject.h"
#include "platform/Routine.h"

namespace engine {
class AudioClip;
class Template;
class Transform;
}  // namespace engine

// Turns a resource path into an asset without blocking a frame: the request is polled once
// per physics step, and the callback always hears back exactly once, with the asset or with
// nothing after a warning. Run these nested in a routine of your own.
class PreLoader {
 public:
  using ObjectAction = std::function<void(engine::GameObject*)>;
  using TemplateAction = std::function<void(std::shared_ptr<const engine::Template>)>;
  using ClipAction = std::function<void(std::shared_ptr<const engine::AudioClip>)>;

  static engine::Routine Load(std::string path, ObjectAction act);
  static engine::Routine Load(std::string path, ObjectAction act, engine::Transform* parent);
  static engine::Routine Load(std::string path, ObjectAction act, bool active);
  static engine::Routine Load(std::string path, ObjectAction act, engine::Transform* parent,
                              bool active);
  static engine::Routine LoadRaw(std::string path, TemplateAction act);
  static engine::Routine LoadAudio(std::string path, ClipAction act);

  template <class T>
  static T* Get(engine::GameObject* obj) {
    return obj ? obj->GetComponent<T>() : nullptr;
  }

  static std::string MissingMessage(const std::string& path) {
    return "This Path: " + path + " may not be found, therefore return null";
  }
};
