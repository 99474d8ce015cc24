/*
 * Keeps the table that maps property names to getters and setters, through which animation tracks
 * read and write objects. The typed Register functions wrap their callbacks into the common vec4
 * form and pass the result to Register, which stores it. Clip loading uses Find to check names and
 * learn the arity, and animators use it again when a state starts. The table belongs to the
 * current engine, so a registration reaches that engine alone.
 */
#include "platform/animation/AnimationProperties.h"

#include "platform/objects/Engine.h"
#include "platform/objects/GameObject.h"
#include "platform/objects/Transform.h"

namespace engine {

namespace {

// Looked up on each call instead of being cached, so a change of current engine also changes the
// table used.
AnimationProperties::Table& Properties() {
  return Engine::current().Get<AnimationProperties::Table>();
}

// Adapts callbacks for a glm vector type to vec4, taking the arity from the type's length. For
// vec2, a value (3, 4) is read as (3, 4, 0, 0), and writing passes on only x and y.
template <class V>
AnimationProperty Typed(std::function<std::optional<V>(GameObject&)> get,
                        std::function<void(GameObject&, const V&)> set) {
  constexpr int kArity = V::length();
  AnimationProperty p;
  p.arity = kArity;
  p.get = [get = std::move(get)](GameObject& o) -> std::optional<glm::vec4> {
    std::optional<V> v = get(o);
    // An empty result is passed through, since it tells the animator that this object cannot take
    // the property.
    if (!v) return std::nullopt;
    glm::vec4 out(0.f);
    for (int i = 0; i < kArity; ++i) out[i] = (*v)[i];
    return out;
  };
  p.set = [set = std::move(set)](GameObject& o, const glm::vec4& v) {
    V out;
    for (int i = 0; i < kArity; ++i) out[i] = v[i];
    set(o, out);
  };
  return p;
}

}  // namespace

AnimationProperties::Table::Table() {
  properties["localPosition"] = Typed<glm::vec3>(
      [](GameObject& o) { return std::optional(o.transform().localPosition()); },
      [](GameObject& o, const glm::vec3& v) { o.transform().set_localPosition(v); });
  properties["localScale"] =
      Typed<glm::vec3>([](GameObject& o) { return std::optional(o.transform().localScale()); },
                       [](GameObject& o, const glm::vec3& v) { o.transform().set_localScale(v); });
  properties["localEulerAngles"] = Typed<glm::vec3>(
      [](GameObject& o) { return std::optional(o.transform().localEulerAngles()); },
      [](GameObject& o, const glm::vec3& v) { o.transform().set_localEulerAngles(v); });
  // Built by hand because it needs step: the flag has no halfway state, so each key holds until
  // the next. Keys written as true or false arrive as 1 or 0, and the setter splits them at 0.5.
  AnimationProperty active;
  active.arity = 1;
  active.step = true;
  active.get = [](GameObject& o) {
    return std::optional(glm::vec4(o.activeSelf() ? 1.f : 0.f, 0.f, 0.f, 0.f));
  };
  active.set = [](GameObject& o, const glm::vec4& v) { o.SetActive(v.x >= 0.5f); };
  properties["active"] = std::move(active);
}

// A name already present is overwritten in its map node, so pointers handed out earlier by Find
// stay valid and see the new property.
void AnimationProperties::Register(std::string name, AnimationProperty property) {
  Properties().properties[std::move(name)] = std::move(property);
}

void AnimationProperties::RegisterFloat(std::string name,
                                        std::function<std::optional<float>(GameObject&)> get,
                                        std::function<void(GameObject&, float)> set) {
  AnimationProperty p;
  p.arity = 1;
  p.get = [get = std::move(get)](GameObject& o) -> std::optional<glm::vec4> {
    std::optional<float> v = get(o);
    if (!v) return std::nullopt;
    return glm::vec4(*v, 0.f, 0.f, 0.f);
  };
  p.set = [set = std::move(set)](GameObject& o, const glm::vec4& v) { set(o, v.x); };
  Register(std::move(name), std::move(p));
}

void AnimationProperties::RegisterVec2(std::string name,
                                       std::function<std::optional<glm::vec2>(GameObject&)> get,
                                       std::function<void(GameObject&, const glm::vec2&)> set) {
  Register(std::move(name), Typed<glm::vec2>(std::move(get), std::move(set)));
}

void AnimationProperties::RegisterVec3(std::string name,
                                       std::function<std::optional<glm::vec3>(GameObject&)> get,
                                       std::function<void(GameObject&, const glm::vec3&)> set) {
  Register(std::move(name), Typed<glm::vec3>(std::move(get), std::move(set)));
}

// The map's transparent comparison lets a string_view be looked up without building a string. Map
// nodes do not move, so the returned pointer survives later registrations.
const AnimationProperty* AnimationProperties::Find(std::string_view name) {
  auto& properties = Properties().properties;
  auto it = properties.find(name);
  return it == properties.end() ? nullptr : &it->second;
}

std::string AnimationProperties::Names() {
  std::string out;
  for (const auto& [name, property] : Properties().properties) {
    if (!out.empty()) out += ", ";
    out += name;
  }
  return out;
}

}  // namespace engine
