/*
 * Forwards object creation, building from templates and destruction to the scene of the current
 * engine, so callers pass no engine but one must be current.
 */
#include "platform/assets/Objects.h"

#include "platform/assets/AssetStore.h"
#include "platform/assets/Template.h"
#include "platform/assets/TemplateBuilder.h"
#include "platform/objects/Transform.h"

namespace engine {

GameObject& CreateGameObject(std::string name, Transform* parent) {
  return Engine::current().scene().CreateObject(std::move(name),
                                                parent ? &parent->gameObject() : nullptr);
}

// A builder is made for each call, tying the current scene, asset store and types together. Its
// failure reason goes to the log, so callers need only test for null.
GameObject* Instantiate(const Template& source, Transform* parent) {
  Engine& engine = Engine::current();
  TemplateBuilder builder(engine.scene(), engine.Get<engine::AssetStore>(), engine.types());
  std::string error;
  GameObject* made = builder.Instantiate(source, parent ? &parent->gameObject() : nullptr, &error);
  if (!made) engine.log().Error(error);
  return made;
}

void Destroy(GameObject* object, float delay) {
  Engine::current().scene().Destroy(object, delay);
}
void Destroy(Component* component) {
  Engine::current().scene().Destroy(component);
}
void DestroyImmediate(GameObject* object) {
  Engine::current().scene().DestroyImmediate(object);
}
void DontDestroyOnLoad(GameObject& object) {
  // The flag goes on the object's root, not on the object passed in.
  object.root().set_survivesSceneChange(true);
}

}  // namespace engine
