#pragma once

#include <functional>
#include <glm/glm.hpp>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class GameObject;

// How an animation track reaches one property of an object. Values travel as vec4; only the
// first `arity` components are meaningful.
struct AnimationProperty {
  int arity = 1;
  // Holds each key's value until the next key instead of blending between them.
  bool step = false;
  // The current value, or nothing when the object cannot take this property (no widget of
  // the needed kind); the track is then skipped with a warning.
  std::function<std::optional<glm::vec4>(GameObject&)> get;
  std::function<void(GameObject&, const glm::vec4&)> set;
};

// The properties animation tracks may name, per engine. Transform properties and the active
// flag are built in; other code (the UI) adds its own, once per engine, before templates that
// use them load:
//   AnimationProperties::RegisterVec2("anchoredPosition", getter, setter);
class AnimationProperties {
 public:
  static void Register(std::string name, AnimationProperty property);
  static void RegisterFloat(std::string name, std::function<std::optional<float>(GameObject&)> get,
                            std::function<void(GameObject&, float)> set);
  static void RegisterVec2(std::string name,
                           std::function<std::optional<glm::vec2>(GameObject&)> get,
                           std::function<void(GameObject&, const glm::vec2&)> set);
  static void RegisterVec3(std::string name,
                           std::function<std::optional<glm::vec3>(GameObject&)> get,
                           std::function<void(GameObject&, const glm::vec3&)> set);
  // Null for a name nobody registered. Stays valid while the engine lives.
  static const AnimationProperty* Find(std::string_view name);
  // Every registered name, comma separated, for error messages.
  static std::string Names();

  // The per-engine table; starts with the built-in properties.
  struct Table {
    Table();
    std::map<std::string, AnimationProperty, std::less<>> properties;
  };
};

}  // namespace engine
