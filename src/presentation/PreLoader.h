#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/assets/Asset.h"
#include "platform/objects/GameObject.h"
#include "platform/routines/Routine.h"

namespace engine {
struct AudioClip;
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

  // Polls an asynchronous request once per physics step; `out` gets the asset (or nothing)
  // seen on the first check that finds it done, and the routine ends one step later.
  static engine::Routine AwaitAsset(std::string path, engine::AssetKind kind,
                                    std::shared_ptr<const engine::Asset>& out);

  template <class T>
  static T* Get(engine::GameObject* obj) {
    return obj ? obj->GetComponent<T>() : nullptr;
  }

  static std::string MissingMessage(const std::string& path) {
    return "This Path: " + path + " may not be found, therefore return null";
  }
};
