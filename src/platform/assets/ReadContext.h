#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {

class AssetStore;
class GameObject;
class TypeRegistry;

// State while a template is turned into objects: where in which file we are (for error
// messages), the root that "#Path" references are relative to, and the references that can
// only be resolved once the whole tree exists.
class ReadContext {
 public:
  ReadContext(std::string file, AssetStore& assets, const TypeRegistry& types)
      : file_(std::move(file)), assets_(assets), types_(types) {}

  // Records the first failure as "file: /json/pointer: message".
  bool Fail(const std::string& message);
  // Takes a failure from a nested template, prefixed with where it was used.
  void Propagate(const std::string& inner);
  bool failed() const { return !error_.empty(); }
  const std::string& error() const { return error_; }

  const std::string& file() const { return file_; }
  const std::string& pointer() const { return pointer_; }
  // Appends a key or index to the JSON pointer for the duration of a scope.
  class Scope {
   public:
    Scope(ReadContext& ctx, std::string_view key);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    ReadContext& ctx_;
    size_t length_;
  };

  GameObject* root() const { return root_; }
  void set_root(GameObject* root) { root_ = root; }
  AssetStore& assets() const { return assets_; }
  const TypeRegistry& types() const { return types_; }

  // Runs after the whole tree exists; a resolver that fails calls Fail.
  void Defer(std::function<void()> resolve);
  void RunDeferred();

 private:
  std::string file_;
  std::string pointer_;
  std::string error_;
  AssetStore& assets_;
  const TypeRegistry& types_;
  GameObject* root_ = nullptr;
  std::vector<std::function<void()>> deferred_;
};

}  // namespace engine
