#pragma once

#include <nlohmann/json.hpp>

#include "platform/assets/Asset.h"

namespace engine {

// An object template: a tree of objects with their components, stored as JSON and checked
// once, when the asset store first loads it, by building it out of sight.
class Template : public Asset {
 public:
  static constexpr AssetKind kKind = AssetKind::Template;
  explicit Template(nlohmann::json root) : Asset(kKind), root_(std::move(root)) {}
  const nlohmann::json& root() const { return root_; }

 private:
  nlohmann::json root_;
};

}  // namespace engine
