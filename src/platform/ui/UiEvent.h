#pragma once

#include <functional>
#include <vector>

namespace engine {

// Listeners of a widget's event (a click, a changed value), called in the order they were
// added.
template <class... Args>
class UiEvent {
 public:
  using Listener = std::function<void(Args...)>;

  void AddListener(Listener listener) { listeners_.push_back(std::move(listener)); }
  void RemoveAllListeners() { listeners_.clear(); }
  size_t listenerCount() const { return listeners_.size(); }

  void Invoke(Args... args) const {
    // A copy: a listener may add or remove listeners, or free the widget.
    std::vector<Listener> calling = listeners_;
    for (const Listener& l : calling) l(args...);
  }

 private:
  std::vector<Listener> listeners_;
};

}  // namespace engine
