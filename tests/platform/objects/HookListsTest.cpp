#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "TestContext.h"
#include "platform/assets/Objects.h"
#include "platform/objects/Component.h"
#include "platform/objects/HookLists.h"

namespace engine {
namespace {

using testing::TestContext;
using Journal = std::vector<std::string>;

// Has an Update and nothing else.
class Updater : public Component {
 public:
  Journal* journal = nullptr;
  std::function<void(Updater&)> action;
  void Update() override {
    journal->push_back(gameObject().name());
    if (action) action(*this);
  }
};

// Has no frame hook at all.
class Idle : public Component {};

HookLists::Hook kAll[] = {HookLists::kFixedUpdate, HookLists::kUpdate, HookLists::kLateUpdate};

// A component leaves the lists of the hooks it does not have the first time one is called,
// and keeps its place on the ones it has.
TEST(HookLists, AComponentStaysOnlyOnTheListsOfTheHooksItHas) {
  TestContext ctx;
  Journal journal;
  HookLists lists;
  std::vector<Component*> made;
  for (const char* name : {"a", "b", "c"}) {
    GameObject& go = ctx.Create(name);
    auto* u = go.AddComponent<Updater>();
    u->journal = &journal;
    made.push_back(u);
    made.push_back(go.AddComponent<Idle>());
  }
  for (Component* c : made) lists.Add(*c);
  for (HookLists::Hook hook : kAll) EXPECT_EQ(lists.listed(hook), 6u);
  for (int frame = 0; frame < 2; ++frame) {
    for (HookLists::Hook hook : kAll) {
      lists.Walk(hook, [hook](Component& c) {
        if (hook == HookLists::kFixedUpdate) c.FixedUpdate();
        if (hook == HookLists::kUpdate) c.Update();
        if (hook == HookLists::kLateUpdate) c.LateUpdate();
      });
    }
  }
  EXPECT_EQ(lists.listed(HookLists::kUpdate), 3u);
  EXPECT_EQ(lists.listed(HookLists::kFixedUpdate), 0u);
  EXPECT_EQ(lists.listed(HookLists::kLateUpdate), 0u);
  EXPECT_EQ(journal, (Journal{"a", "b", "c", "a", "b", "c"}));
}

// One removed during a walk is not called by it; one added during a walk is first called by
// the next.
TEST(HookLists, AWalkIsSafeAgainstComponentsComingAndGoing) {
  TestContext ctx;
  Journal journal;
  HookLists lists;
  auto make = [&](const char* name) {
    auto* u = ctx.Create(name).AddComponent<Updater>();
    u->journal = &journal;
    return u;
  };
  Updater* a = make("a");
  Updater* b = make("b");
  Updater* c = make("c");
  for (Updater* u : {a, b, c}) lists.Add(*u);
  Updater* late = make("late");
  a->action = [&](Updater&) {
    lists.Remove(*b);
    lists.Add(*late);
    a->action = nullptr;
  };
  auto walk = [&] { lists.Walk(HookLists::kUpdate, [](Component& u) { u.Update(); }); };
  walk();
  EXPECT_EQ(journal, (Journal{"a", "c"}));
  journal.clear();
  walk();
  EXPECT_EQ(journal, (Journal{"a", "c", "late"}));
  lists.Remove(*a);
  lists.Remove(*a);  // twice is once
  journal.clear();
  walk();
  EXPECT_EQ(journal, (Journal{"c", "late"}));
}

}  // namespace
}  // namespace engine
