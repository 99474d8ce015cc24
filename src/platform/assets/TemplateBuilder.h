#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string>

namespace engine {

class AssetStore;
class GameObject;
class ReadContext;
class Scene;
class Template;
class TypeRegistry;

// Turns a template into live objects. The tree is built with its root inactive, every field
// set and every reference resolved before any hook runs; only then is the root given its
// stored active flag, so Awake sees a complete object.
class TemplateBuilder {
 public:
  // Objects and components one instantiation may build, counting those of the templates it
  // uses: nested "use" multiplies, and content must not be able to exhaust memory that way.
  static constexpr int kMaxParts = 100000;

  TemplateBuilder(Scene& scene, AssetStore& assets, const TypeRegistry& types)
      : scene_(scene), assets_(assets), types_(types) {}

  // Null on failure, with `error` naming the file and the JSON path.
  GameObject* Instantiate(const Template& source, GameObject* parent, std::string* error);
  // Builds the template without ever activating it, then destroys it again.
  bool Validate(const Template& source, std::string* error);

 private:
  GameObject* BuildRoot(const Template& source, GameObject* parent, ReadContext& outer,
                        bool* storedActive);
  GameObject* BuildNode(const nlohmann::json& node, GameObject* parent, ReadContext& ctx,
                        const std::string& defaultName, bool* activeOut);
  bool ApplyObjectFields(const nlohmann::json& node, GameObject& object, ReadContext& ctx,
                         bool defaultActive, bool* activeOut);
  bool ReadTransform(const nlohmann::json& j, GameObject& object, ReadContext& ctx);
  bool ReadRect(const nlohmann::json& j, GameObject& object, ReadContext& ctx);
  bool AddComponents(const nlohmann::json& list, GameObject& object, ReadContext& ctx);
  bool AddChildren(const nlohmann::json& list, GameObject& object, ReadContext& ctx);
  bool CountPart(ReadContext& ctx);

  Scene& scene_;
  AssetStore& assets_;
  const TypeRegistry& types_;
  int depth_ = 0;
  int parts_ = 0;  // built by the current instantiation
};

}  // namespace engine
