#include "platform/objects/HookLists.h"

#include <algorithm>

namespace engine {

void HookLists::Add(Component& c) {
  for (uint8_t hook = 0; hook < 3; ++hook) {
    if (c.defaultHooks_ & (1u << hook)) {
      c.hookIndex_[hook] = kNotListed;
      continue;
    }
    c.hookIndex_[hook] = static_cast<uint32_t>(lists_[hook].size());
    lists_[hook].push_back(&c);
  }
}

void HookLists::Remove(Component& c) {
  for (uint8_t hook = 0; hook < 3; ++hook) Drop(static_cast<Hook>(hook), c);
}

void HookLists::Drop(Hook hook, Component& c) {
  const uint32_t index = c.hookIndex_[hook];
  if (index == kNotListed || index >= lists_[hook].size() || lists_[hook][index] != &c) return;
  lists_[hook][index] = nullptr;
  c.hookIndex_[hook] = kNotListed;
  holes_[hook] = true;
}

void HookLists::Compact(Hook hook) {
  std::vector<Component*>& list = lists_[hook];
  std::erase(list, nullptr);
  for (size_t i = 0; i < list.size(); ++i) list[i]->hookIndex_[hook] = static_cast<uint32_t>(i);
  holes_[hook] = false;
}

size_t HookLists::listed(Hook hook) const {
  return static_cast<size_t>(
      std::count_if(lists_[hook].begin(), lists_[hook].end(), [](Component* c) { return c; }));
}

}  // namespace engine
