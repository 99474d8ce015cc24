#include "platform/objects/MessageTarget.h"

#include "platform/objects/Component.h"
#include "platform/objects/GameObject.h"
#include "platform/objects/Ref.h"

namespace engine {

int SendMessage(GameObject& object, std::string_view message) {
  Ref<GameObject> ref(object);
  int handled = 0;
  // Indexes, not iterators: a handler may add components, or free the object outright.
  for (size_t i = 0;; ++i) {
    GameObject* o = ref.get();
    if (!o || i >= o->components().size()) break;
    if (auto* target = dynamic_cast<MessageTarget*>(o->components()[i].get())) {
      if (target->OnMessage(message)) ++handled;
    }
  }
  return handled;
}

}  // namespace engine
