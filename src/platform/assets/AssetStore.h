#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/assets/Asset.h"
#include "platform/assets/AssetRequest.h"

namespace engine {

struct AudioClip;
class Clock;
class Log;
class Scene;
class Template;
class TypeRegistry;

// Loads assets by path below one root folder and caches them. A path is relative, has no
// extension and no "..": "Prefabs/UI/MainMenu" is Prefabs/UI/MainMenu.json under the root.
class AssetStore {
 public:
  static constexpr uintmax_t kMaxFileBytes = 32u << 20;

  AssetStore(Log& log, const Clock& clock, Scene& scene, const TypeRegistry& types,
             std::filesystem::path root);
  ~AssetStore();

  // False, with the reason, for a path that could reach outside the root or is malformed.
  static bool CheckPath(std::string_view path, std::string& error);

  std::shared_ptr<const Asset> Load(std::string_view path, AssetKind kind,
                                    std::string* error = nullptr);
  std::shared_ptr<const Template> LoadTemplate(std::string_view path, std::string* error = nullptr);
  std::shared_ptr<const AudioClip> LoadClip(std::string_view path, std::string* error = nullptr);
  std::shared_ptr<AssetRequest> LoadAsync(std::string_view path, AssetKind kind);

  const std::filesystem::path& root() const { return root_; }
  void set_root(std::filesystem::path root);
  size_t cachedCount() const { return cache_.size(); }
  // Whether `path` has been loaded and is kept, so that loading it again costs nothing.
  bool cached(std::string_view path, AssetKind kind) const;
  void ClearCache();

 private:
  struct Entry {
    std::shared_ptr<const Asset> asset;
    std::string error;  // why it failed; empty when loaded or simply absent
  };
  Entry Read(const std::string& path, AssetKind kind);
  Entry ReadTemplate(const std::string& path, const std::filesystem::path& file);
  Entry ReadClip(const std::string& path, const std::filesystem::path& file);
  Entry ReadMesh(const std::string& path, const std::filesystem::path& file);
  bool ReadFile(const std::filesystem::path& file, std::string& bytes, std::string& error) const;

  Log& log_;
  const Clock& clock_;
  Scene& scene_;
  const TypeRegistry& types_;
  std::filesystem::path root_;
  std::map<std::pair<std::string, AssetKind>, Entry> cache_;
  std::vector<std::string> loading_;  // templates being read, to catch loops of "use"
};

}  // namespace engine
