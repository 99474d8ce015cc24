#pragma once

#include <cstdint>
#include <vector>

#include "platform/objects/Component.h"

namespace engine {

// The components each frame hook runs on, in the order they were added. Every component starts
// on every list; one whose hook turns out to be the empty default leaves that list the first
// time it is called, so a frame walks only the components that do something there. A walk is
// safe against changes made by the hooks it calls: a component added during it is first called
// by the next walk, one removed during it is skipped.
class HookLists {
 public:
  enum Hook : uint8_t { kFixedUpdate = 0, kUpdate = 1, kLateUpdate = 2 };

  void Add(Component& c);
  void Remove(Component& c);
  // Calls `run(component)` on each listed one; `run` decides whether the hook is due.
  template <class Run>
  void Walk(Hook hook, Run run);
  size_t listed(Hook hook) const;

 private:
  static constexpr uint32_t kNotListed = UINT32_MAX;
  void Drop(Hook hook, Component& c);
  void Compact(Hook hook);

  std::vector<Component*> lists_[3];
  bool holes_[3] = {false, false, false};
  int walking_ = 0;
};

template <class Run>
void HookLists::Walk(Hook hook, Run run) {
  std::vector<Component*>& list = lists_[hook];
  const uint8_t bit = static_cast<uint8_t>(1u << hook);
  if (walking_ == 0 && holes_[hook]) Compact(hook);
  ++walking_;
  const size_t count = list.size();
  for (size_t i = 0; i < count; ++i) {
    Component* c = list[i];
    if (!c) continue;
    run(*c);
    // Still listed (not destroyed by its own hook) and found to do nothing here.
    if (list[i] == c && (c->defaultHooks_ & bit)) Drop(hook, *c);
  }
  if (--walking_ == 0 && holes_[hook]) Compact(hook);
}

}  // namespace engine
