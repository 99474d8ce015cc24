/*
 * Builds a tree of scene objects from a template's JSON by recursive descent. BuildRoot opens a
 * fresh ReadContext for one template, BuildNode creates one object, and ApplyObjectFields fills it
 * and recurses through AddChildren; a "use" node leads back into BuildRoot. Failures are recorded
 * in the context, and the BuildRoot that finds one destroys its partial tree and passes the
 * message outwards. depth_ and parts_ are shared by nested templates, so both limits cover the
 * whole build.
 */
#include "platform/assets/TemplateBuilder.h"

#include <nlohmann/json.hpp>

#include "platform/assets/AssetStore.h"
#include "platform/assets/FieldCodec.h"
#include "platform/assets/ReadContext.h"
#include "platform/assets/Template.h"
#include "platform/objects/Component.h"
#include "platform/objects/GameObject.h"
#include "platform/objects/Scene.h"
#include "platform/objects/Transform.h"
#include "platform/objects/TypeRegistry.h"

namespace engine {

namespace {

using nlohmann::json;

// Bounds the recursion through children and "use" alike: level 32 passes, level 33 fails. A "use"
// node takes two levels, its own and that of the used template's root.
constexpr int kMaxNesting = 32;

// Makes a misspelt key an error instead of silently ignoring it. The scope is opened first so that
// the message points at the key itself.
bool CheckKeys(const json& node, std::initializer_list<std::string_view> allowed,
               ReadContext& ctx) {
  for (const auto& [key, value] : node.items()) {
    bool known = false;
    for (std::string_view a : allowed) known = known || key == a;
    if (!known) {
      ReadContext::Scope at(ctx, key);
      return ctx.Fail("unknown field \"" + key + "\"");
    }
  }
  return true;
}

// Gives a root without a "name" its default: "ui/menu/Button" yields "Button", and a path without
// a slash is used whole.
std::string LastSegment(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

GameObject* TemplateBuilder::Instantiate(const Template& source, GameObject* parent,
                                         std::string* error) {
  // This context only collects the error. Its pointer stays empty, so Propagate copies the inner
  // message without a prefix.
  ReadContext top(source.path(), assets_, types_);
  parts_ = 0;
  GameObject* root = BuildRoot(source, parent, top, nullptr);
  if (!root && error) *error = top.error();
  return root;
}

bool TemplateBuilder::Validate(const Template& source, std::string* error) {
  ReadContext top(source.path(), assets_, types_);
  parts_ = 0;
  // Passed only so that BuildRoot hands the active flag back instead of applying it; the value is
  // not used.
  bool active = true;
  GameObject* root = BuildRoot(source, nullptr, top, &active);
  if (!root) {
    if (error) *error = top.error();
    return false;
  }
  scene_.DestroyImmediate(root);
  return true;
}

GameObject* TemplateBuilder::BuildRoot(const Template& source, GameObject* parent,
                                       ReadContext& outer, bool* storedActive) {
  // Each template gets its own context, so JSON pointers start at its own file and "#Path"
  // references resolve against its own root, not that of the template using it.
  ReadContext ctx(source.path() + ".json", outer.assets(), outer.types());
  bool active = true;
  GameObject* root = BuildNode(source.root(), parent, ctx, LastSegment(source.path()), &active);
  if (root) {
    // The root must be set before the resolvers run, since they look references up from it. If
    // BuildNode has already failed, RunDeferred calls none of them and just drops them.
    ctx.set_root(root);
    ctx.RunDeferred();
  }
  // Tested after the resolvers because they can fail too, even when the tree itself was built
  // completely.
  if (ctx.failed()) {
    if (root) scene_.DestroyImmediate(root);
    // For a used template this adds where it was used, as in "a.json: /children/0/use: b.json:
    // /name: ...".
    outer.Propagate(ctx.error());
    return nullptr;
  }
  if (storedActive) {
    *storedActive = active;  // the using template decides, and activates with its own root
  } else {
    root->SetActive(active);
  }
  return root;
}

GameObject* TemplateBuilder::BuildNode(const json& node, GameObject* parent, ReadContext& ctx,
                                       const std::string& defaultName, bool* activeOut) {
  if (!node.is_object()) {
    ctx.Fail("expected an object");
    return nullptr;
  }
  // Instantiate and Validate reset parts_ but not depth_, so every return below has to undo this
  // increment.
  if (++depth_ > kMaxNesting) {
    --depth_;
    ctx.Fail("objects nested deeper than " + std::to_string(kMaxNesting));
    return nullptr;
  }
  GameObject* object = nullptr;
  bool defaultActive = true;
  // A "use" node is not counted here, because the used template's root is counted in its own
  // BuildNode call; counting both would charge one object twice.
  if (!node.contains("use") && !CountPart(ctx)) {
    --depth_;
    return nullptr;
  }
  if (node.contains("use")) {
    ReadContext::Scope at(ctx, "use");
    const json& use = node["use"];
    std::string loadError;
    std::shared_ptr<const Template> used =
        use.is_string() ? ctx.assets().LoadTemplate(use.get<std::string>(), &loadError) : nullptr;
    if (!use.is_string()) {
      ctx.Fail("expected a template path");
    } else if (!used) {
      ctx.Fail(loadError);
    } else {
      // defaultActive receives the flag stored in the used template. If that is false, the object
      // stays inactive unless this node has its own "active": true.
      object = BuildRoot(*used, parent, ctx, &defaultActive);
    }
  } else if (node.contains("rect")) {
    const TypeInfo* rectType = ctx.types().Find("RectTransform");
    if (!rectType) {
      ReadContext::Scope at(ctx, "rect");
      ctx.Fail("UI objects are not available here");
    } else {
      std::unique_ptr<Component> made = rectType->create();
      // The cast relies on the type registered as "RectTransform" deriving from Transform.
      // Ownership moves from one pointer to the other, and the object gets this transform at
      // creation.
      std::unique_ptr<Transform> rect(static_cast<Transform*>(made.release()));
      object = &scene_.CreateObject(defaultName, parent, std::move(rect));
      object->SetActive(false);
    }
  } else {
    object = &scene_.CreateObject(defaultName, parent);
    object->SetActive(false);
  }
  // The result is ignored because a failure is already in ctx, which BuildRoot checks. A null
  // object means the failure was recorded above.
  if (object) ApplyObjectFields(node, *object, ctx, defaultActive, activeOut);
  --depth_;
  // Even a half-built object is returned: the caller destroys the whole tree on failure.
  return object;
}

// On a "use" node these fields land on the finished root of the used template: name, tag and
// transform values override, while components and children are added to those already there.
bool TemplateBuilder::ApplyObjectFields(const json& node, GameObject& object, ReadContext& ctx,
                                        bool defaultActive, bool* activeOut) {
  if (!CheckKeys(node,
                 {"name", "tag", "active", "transform", "rect", "components", "children", "use"},
                 ctx)) {
    return false;
  }
  if (node.contains("name")) {
    ReadContext::Scope at(ctx, "name");
    std::string name;
    if (!FieldCodec<std::string>::Read(node["name"], name, ctx)) return false;
    object.set_name(std::move(name));
  }
  if (node.contains("tag")) {
    ReadContext::Scope at(ctx, "tag");
    std::string tag;
    if (!FieldCodec<std::string>::Read(node["tag"], tag, ctx)) return false;
    object.set_tag(std::move(tag));
  }
  bool active = defaultActive;
  if (node.contains("active")) {
    ReadContext::Scope at(ctx, "active");
    if (!FieldCodec<bool>::Read(node["active"], active, ctx)) return false;
  }
  if (node.contains("transform") && !ReadTransform(node["transform"], object, ctx)) return false;
  if (node.contains("rect") && !ReadRect(node["rect"], object, ctx)) return false;
  if (node.contains("components") && !AddComponents(node["components"], object, ctx)) {
    return false;
  }
  if (node.contains("children") && !AddChildren(node["children"], object, ctx)) return false;
  // A root reports its flag so that BuildRoot can hold it back until references are resolved. A
  // child sets its own at once, while the root above it is still inactive.
  if (activeOut) {
    *activeOut = active;
  } else {
    object.SetActive(active);
  }
  return true;
}

// Writes only the keys present, so a "use" node that gives just "position" keeps the rotation and
// scale of the used template. Rotation is read as Euler angles.
bool TemplateBuilder::ReadTransform(const json& j, GameObject& object, ReadContext& ctx) {
  ReadContext::Scope at(ctx, "transform");
  if (!j.is_object()) return ctx.Fail("expected an object");
  if (!CheckKeys(j, {"position", "rotation", "scale"}, ctx)) return false;
  Transform& t = object.transform();
  glm::vec3 v;
  if (j.contains("position")) {
    ReadContext::Scope field(ctx, "position");
    if (!FieldCodec<glm::vec3>::Read(j["position"], v, ctx)) return false;
    t.set_localPosition(v);
  }
  if (j.contains("rotation")) {
    ReadContext::Scope field(ctx, "rotation");
    if (!FieldCodec<glm::vec3>::Read(j["rotation"], v, ctx)) return false;
    t.set_localEulerAngles(v);
  }
  if (j.contains("scale")) {
    ReadContext::Scope field(ctx, "scale");
    if (!FieldCodec<glm::vec3>::Read(j["scale"], v, ctx)) return false;
    t.set_localScale(v);
  }
  return true;
}

bool TemplateBuilder::ReadRect(const json& j, GameObject& object, ReadContext& ctx) {
  ReadContext::Scope at(ctx, "rect");
  if (!j.is_object()) return ctx.Fail("expected an object");
  const TypeInfo* rectType = ctx.types().Find("RectTransform");
  // BuildNode looks at "use" before "rect", so a node with both never creates a RectTransform
  // itself. It gets past this test only if the used root already has one.
  if (!rectType || !rectType->isInstance(object.transform())) {
    return ctx.Fail("\"rect\" needs a UI object; a used template cannot become one");
  }
  for (const auto& [key, value] : j.items()) {
    ReadContext::Scope field(ctx, key);
    const FieldInfo* info = rectType->Field(key);
    if (!info) return ctx.Fail("unknown field \"" + key + "\" of RectTransform");
    if (!info->read(object.transform(), value, ctx)) return false;
  }
  return true;
}

bool TemplateBuilder::AddComponents(const json& list, GameObject& object, ReadContext& ctx) {
  ReadContext::Scope at(ctx, "components");
  if (!list.is_array()) return ctx.Fail("expected an array");
  for (size_t i = 0; i < list.size(); ++i) {
    ReadContext::Scope item(ctx, std::to_string(i));
    const json& entry = list[i];
    if (!entry.is_object()) return ctx.Fail("expected an object");
    if (!entry.contains("type") || !entry["type"].is_string()) {
      return ctx.Fail("a component needs a \"type\"");
    }
    const std::string typeName = entry["type"].get<std::string>();
    const TypeInfo* type = ctx.types().Find(typeName);
    if (!type) {
      ReadContext::Scope field(ctx, "type");
      return ctx.Fail("unknown component type \"" + typeName + "\"");
    }
    // Counted before the component is created, so that the limit stops the allocation too.
    if (!CountPart(ctx)) return false;
    // Attached before its fields are read, so the object owns it and a failed read leaves it to be
    // destroyed with the tree.
    Component* c = object.AddComponent(type->create());
    for (const auto& [key, value] : entry.items()) {
      if (key == "type") continue;
      ReadContext::Scope field(ctx, key);
      // Handled before the type's own fields are looked up, so a reflected field with this name
      // would never be reached from a template.
      if (key == "enabled") {
        bool enabled = true;
        if (!FieldCodec<bool>::Read(value, enabled, ctx)) return false;
        c->set_enabled(enabled);
        continue;
      }
      const FieldInfo* info = type->Field(key);
      if (!info) {
        return ctx.Fail(
            std::string("unknown field \"").append(key).append("\" of ").append(typeName));
      }
      if (!info->read(*c, value, ctx)) return false;
    }
  }
  return true;
}

bool TemplateBuilder::CountPart(ReadContext& ctx) {
  // The 100000th part still passes and the next one fails. Parts of nested templates add to the
  // same counter.
  if (++parts_ <= kMaxParts) return true;
  return ctx.Fail("more than " + std::to_string(kMaxParts) +
                  " objects and components in one template, counting the templates it uses");
}

bool TemplateBuilder::AddChildren(const json& list, GameObject& object, ReadContext& ctx) {
  ReadContext::Scope at(ctx, "children");
  if (!list.is_array()) return ctx.Fail("expected an array");
  for (size_t i = 0; i < list.size(); ++i) {
    ReadContext::Scope item(ctx, std::to_string(i));
    BuildNode(list[i], &object, ctx, "GameObject", nullptr);
    // The context is asked, not the returned pointer, because BuildNode can return a half-built
    // object after a failure.
    if (ctx.failed()) return false;
  }
  return true;
}

}  // namespace engine
