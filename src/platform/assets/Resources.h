/*
 * Gives code that holds no AssetStore reference a static way to load assets. Loaded assets come
 * back shared and const, while an async load returns a shared, mutable request.
 */
#pragma once

#include <memory>
#include <string_view>

#include "platform/assets/Asset.h"
#include "platform/assets/AssetRequest.h"

namespace engine {

struct AudioClip;
class Template;

// The current engine's asset store.
class Resources {
 public:
  static std::shared_ptr<const Asset> Load(std::string_view path, AssetKind kind);
  static std::shared_ptr<const Template> LoadTemplate(std::string_view path);
  static std::shared_ptr<const AudioClip> LoadClip(std::string_view path);
  static std::shared_ptr<AssetRequest> LoadAsync(std::string_view path, AssetKind kind);
};

}  // namespace engine
