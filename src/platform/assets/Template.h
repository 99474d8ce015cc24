#pragma once

#include <memory>
#include <nlohmann/json_fwd.hpp>

#include "platform/assets/Asset.h"

namespace engine {

// An object template: a tree of objects with their components, stored as JSON and checked
// once, when the asset store first loads it, by building it out of sight. The tree is held
// out of line, so that the files passing templates around compile without the JSON library.
class Template : public Asset {
 public:
  static constexpr AssetKind kKind = AssetKind::Template;
  explicit Template(nlohmann::json root);
  ~Template() override;
  Template(const Template&) = delete;
  Template& operator=(const Template&) = delete;

  const nlohmann::json& root() const { return *root_; }

 private:
  std::unique_ptr<const nlohmann::json> root_;
};

}  // namespace engine
