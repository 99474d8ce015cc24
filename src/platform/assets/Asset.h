#pragma once

#include <string>

namespace engine {

enum class AssetKind { Template, AudioClip, Image };

std::string_view AssetKindName(AssetKind kind);

// Something the asset store loaded from a file and keeps cached by path.
class Asset {
 public:
  explicit Asset(AssetKind kind) : kind_(kind) {}
  virtual ~Asset() = default;
  AssetKind kind() const { return kind_; }
  const std::string& path() const { return path_; }
  void set_path(std::string path) { path_ = std::move(path); }

 private:
  AssetKind kind_;
  std::string path_;
};

}  // namespace engine
