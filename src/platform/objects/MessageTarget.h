#pragma once

#include <string_view>

namespace engine {

class GameObject;

// A component that answers named messages (animation events and the like) mixes this in:
//   class Panel : public Component, public MessageTarget {
//     bool OnMessage(std::string_view m) override { if (m != "OnClosed") return false; ...; }
//   };
class MessageTarget {
 public:
  virtual ~MessageTarget() = default;
  // True when this component handled the message.
  virtual bool OnMessage(std::string_view message) = 0;
};

// Offers `message` to every MessageTarget component of `object` (enabled or not), in component
// order, and returns how many handled it. A handler may destroy or deactivate the object; if
// that frees it at once, the remaining components are not offered the message.
int SendMessage(GameObject& object, std::string_view message);

}  // namespace engine
