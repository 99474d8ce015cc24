#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "TestContext.h"
#include "platform/assets/Objects.h"
#include "platform/objects/Component.h"

namespace engine {
namespace {

using testing::TestContext;
using Journal = std::vector<std::string>;

// Writes every hook it receives, prefixed with its object's name, and runs an optional
// action from Update.
class Recorder : public Component {
 public:
  Journal* journal = nullptr;
  std::function<void(Recorder&)> onUpdate;
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void FixedUpdate() override { Note("FixedUpdate"); }
  void Update() override {
    Note("Update");
    if (onUpdate) onUpdate(*this);
  }
  void LateUpdate() override { Note("LateUpdate"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }

 private:
  void Note(const char* hook) {
    if (journal) journal->push_back(gameObject().name() + "." + hook);
  }
};

Recorder* AddRecorder(GameObject& object, Journal& journal) {
  // Journal after construction: Awake runs inside AddComponent on an active object.
  auto* r = object.AddComponent<Recorder>();
  r->journal = &journal;
  return r;
}

// A parent and a child whose hooks go to the journal.
struct Family {
  Journal journal;  // outlives the engine, whose teardown still writes to it
  TestContext ctx;
  GameObject& parent = ctx.Create("p");
  GameObject& child = ctx.Create("c", &parent);
  Family() { AddRecorder(child, journal); }
};

TEST(Lifecycle, FirstFrameRunsHooksInFrameOrder) {
  Journal journal;  // outlives the engine, whose teardown still writes to it
  TestContext ctx;
  GameObject& go = ctx.Create("a");
  go.SetActive(false);
  AddRecorder(go, journal);
  go.SetActive(true);
  ctx.engine().Step(0.02);
  EXPECT_EQ(journal, (Journal{"a.Awake", "a.OnEnable", "a.Start", "a.FixedUpdate", "a.Update",
                              "a.LateUpdate"}));
}

TEST(Lifecycle, ObjectCreatedInactiveIsAwokenOnFirstActivation) {
  Journal journal;  // outlives the engine, whose teardown still writes to it
  TestContext ctx;
  GameObject& parent = ctx.Create("p");
  parent.SetActive(false);
  GameObject& child = ctx.Create("c", &parent);
  AddRecorder(child, journal);
  ctx.Frames(3);
  EXPECT_TRUE(journal.empty());
  EXPECT_FALSE(child.activeInHierarchy());

  parent.SetActive(true);
  EXPECT_EQ(journal, (Journal{"c.Awake", "c.OnEnable"}));
  parent.SetActive(false);
  parent.SetActive(true);
  EXPECT_EQ(journal, (Journal{"c.Awake", "c.OnEnable", "c.OnDisable", "c.OnEnable"}));
  journal.clear();
  ctx.engine().Step(0.001);  // too short for a physics step
  EXPECT_EQ(journal, (Journal{"c.Start", "c.Update", "c.LateUpdate"}));
}

TEST(Lifecycle, StartWaitsUntilTheComponentIsActive) {
  Journal journal;  // outlives the engine, whose teardown still writes to it
  TestContext ctx;
  GameObject& go = ctx.Create("a");
  Recorder* r = AddRecorder(go, journal);
  r->set_enabled(false);
  ctx.Frames(2);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "a.Start"), 0);
  r->set_enabled(true);
  ctx.Frames(2);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "a.Start"), 1);
}

TEST(Lifecycle, ObjectCreatedDuringUpdateIsFirstUpdatedNextFrame) {
  Journal journal;  // outlives the engine, whose teardown still writes to it
  TestContext ctx;
  GameObject& spawner = ctx.Create("spawner");
  Recorder* r = AddRecorder(spawner, journal);
  bool spawned = false;
  r->onUpdate = [&](Recorder&) {
    if (spawned) return;
    spawned = true;
    AddRecorder(CreateGameObject("child"), journal);
  };
  ctx.engine().Step(0.001);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "child.Update"), 0);
  ctx.engine().Step(0.001);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "child.Start"), 1);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "child.Update"), 1);
}

TEST(Lifecycle, DestroyDuringUpdateSkipsTheRestOfTheFrameAndFreesAtItsEnd) {
  Journal journal;  // outlives the engine, whose teardown still writes to it
  TestContext ctx;
  GameObject& killer = ctx.Create("killer");
  GameObject& victim = ctx.Create("victim");
  Recorder* k = AddRecorder(killer, journal);
  AddRecorder(victim, journal);
  Ref<GameObject> victimRef(victim);
  ctx.Frames(1);
  journal.clear();
  k->onUpdate = [&](Recorder&) { Destroy(victimRef.get()); };
  ctx.engine().Step(0.001);
  EXPECT_EQ(journal, (Journal{"killer.Update", "killer.LateUpdate", "victim.OnDisable",
                              "victim.OnDestroy"}));
  EXPECT_FALSE(victimRef);
}

TEST(Lifecycle, DestroyingItselfDuringUpdateIsSafeAndDoubleDestroyIsIgnored) {
  Journal journal;  // outlives the engine, whose teardown still writes to it
  TestContext ctx;
  GameObject& go = ctx.Create("self");
  Recorder* r = AddRecorder(go, journal);
  Ref<GameObject> ref(go);
  ctx.Frames(1);
  journal.clear();
  r->onUpdate = [](Recorder& me) {
    Destroy(&me.gameObject());
    Destroy(&me.gameObject());
  };
  ctx.engine().Step(0.001);
  EXPECT_FALSE(ref);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "self.OnDestroy"), 1);
  Destroy(ref.get());  // a stale handle is harmless
  ctx.Frames(1);
}

TEST(Lifecycle, DelayedDestroyWaitsForGameTime) {
  TestContext ctx;
  GameObject& go = ctx.Create("later");
  Ref<GameObject> ref(go);
  Destroy(&go, 1.f);
  ctx.Run(0.9);
  EXPECT_TRUE(ref);
  ctx.Run(0.2);
  EXPECT_FALSE(ref);
}

TEST(Lifecycle, DestroyingAParentDestroysChildrenAndInvalidatesTheirRefs) {
  Family f;
  Ref<GameObject> childRef(f.child);
  Ref<Recorder> recorderRef(f.child.GetComponent<Recorder>());
  Destroy(&f.parent);
  f.ctx.Frames(1);
  EXPECT_FALSE(childRef);
  EXPECT_FALSE(recorderRef);
  EXPECT_EQ(std::count(f.journal.begin(), f.journal.end(), "c.OnDestroy"), 1);
}

TEST(Lifecycle, ActivatingDuringAWalkRunsAwakeAtOnce) {
  Journal journal;  // outlives the engine, whose teardown still writes to it
  TestContext ctx;
  GameObject& sleeper = ctx.Create("sleeper");
  sleeper.SetActive(false);
  AddRecorder(sleeper, journal);
  Recorder* waker = AddRecorder(ctx.Create("waker"), journal);
  ctx.Frames(1);
  journal.clear();
  waker->onUpdate = [&](Recorder&) {
    sleeper.SetActive(true);
    journal.push_back("after SetActive");
  };
  ctx.engine().Step(0.001);
  ASSERT_GE(journal.size(), 4u);
  EXPECT_EQ(journal[1], "sleeper.Awake");
  EXPECT_EQ(journal[2], "sleeper.OnEnable");
  EXPECT_EQ(journal[3], "after SetActive");
}

TEST(Lifecycle, DestroyedComponentLeavesItsObject) {
  Journal journal;  // outlives the engine, whose teardown still writes to it
  TestContext ctx;
  GameObject& go = ctx.Create("a");
  Recorder* r = AddRecorder(go, journal);
  Destroy(r);
  ctx.Frames(1);
  EXPECT_EQ(go.GetComponent<Recorder>(), nullptr);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "a.OnDestroy"), 1);
}

TEST(Lookup, ComponentsInChildrenAreDepthFirstAndSkipInactiveUnlessAsked) {
  Journal journal;  // outlives the engine, whose teardown still writes to it
  TestContext ctx;
  GameObject& root = ctx.Create("root");
  GameObject& a = ctx.Create("a", &root);
  GameObject& a1 = ctx.Create("a1", &a);
  GameObject& b = ctx.Create("b", &root);
  for (GameObject* o : {&root, &a, &a1, &b}) AddRecorder(*o, journal);
  a.SetActive(false);
  auto names = [](const std::vector<Recorder*>& list) {
    std::vector<std::string> out;
    for (Recorder* r : list) out.push_back(r->gameObject().name());
    return out;
  };
  EXPECT_EQ(names(root.GetComponentsInChildren<Recorder>()),
            (std::vector<std::string>{"root", "b"}));
  EXPECT_EQ(names(root.GetComponentsInChildren<Recorder>(true)),
            (std::vector<std::string>{"root", "a", "a1", "b"}));
  EXPECT_EQ(FindObjectsOfType<Recorder>().size(), 2u);
  EXPECT_EQ(root.Find("a/a1"), &a1);
  EXPECT_EQ(ctx.scene().FindByPath("root/b"), &b);
  EXPECT_EQ(a1.path(), "root/a/a1");
}

TEST(Lifecycle, RecycledObjectIsWalkedLastAndStartsAgain) {
  Journal journal;  // outlives the engine, whose teardown still writes to it
  TestContext ctx;
  GameObject& kept = ctx.Create("kept");
  AddRecorder(kept, journal);
  GameObject& later = ctx.Create("later");
  AddRecorder(later, journal);
  ctx.engine().Step(0.001);
  kept.SetActive(false);
  ASSERT_TRUE(ctx.scene().Recycle(kept));
  kept.SetActive(true);
  journal.clear();
  ctx.engine().Step(0.001);  // too short for a physics step
  EXPECT_EQ(journal, (Journal{"kept.Start", "later.Update", "kept.Update", "later.LateUpdate",
                              "kept.LateUpdate"}));
  EXPECT_EQ(FindObjectsOfType<Recorder>().back(), kept.GetComponent<Recorder>());
}

// A type keeping its own list asks the scene which of it are live, and in what order, instead
// of walking every component: the answer must be FindObjectsOfType's.
TEST(Lifecycle, LiveInOrderAnswersAsFindObjectsOfType) {
  Journal journal;  // outlives the engine, whose teardown still writes to it
  TestContext ctx;
  std::vector<Recorder*> made;
  for (const char* name : {"a", "b", "c", "d", "e"}) {
    made.push_back(AddRecorder(ctx.Create(name), journal));
  }
  ctx.engine().Step(0.001);
  made[1]->gameObject().SetActive(false);
  ASSERT_TRUE(ctx.scene().Recycle(made[1]->gameObject()));
  made[1]->gameObject().SetActive(true);  // walked last now
  made[2]->gameObject().SetActive(false);
  Destroy(&made[3]->gameObject());  // going at the end of the frame
  GameObject& other = ctx.Create("f");
  made.insert(made.begin(), AddRecorder(other, journal));  // made last, listed first
  std::vector<Recorder*> live;
  for (int frame = 0; frame < 2; ++frame) {
    ctx.scene().LiveInOrder(made, live);
    EXPECT_EQ(live, ctx.scene().FindObjectsOfType<Recorder>()) << frame;
    ctx.engine().Step(0.001);
    std::erase(made, made[4]);  // the destroyed one is gone from a type's own list too
  }
}

TEST(Lifecycle, RecycleRefusesAnActiveOrGoingObject) {
  Journal journal;  // outlives the engine, whose teardown still writes to it
  TestContext ctx;
  GameObject& active = ctx.Create("active");
  AddRecorder(active, journal);
  GameObject& going = ctx.Create("going");
  AddRecorder(going, journal);
  ctx.engine().Step(0.001);
  going.SetActive(false);
  Destroy(&going);
  EXPECT_FALSE(ctx.scene().Recycle(active));
  EXPECT_FALSE(ctx.scene().Recycle(going));
  journal.clear();
  ctx.engine().Step(0.001);
  EXPECT_EQ(journal, (Journal{"active.Update", "active.LateUpdate", "going.OnDestroy"}));
}

TEST(Lookup, ClearKeepsOnlyObjectsMarkedToSurvive) {
  TestContext ctx;
  GameObject& keep = ctx.Create("keep");
  DontDestroyOnLoad(keep);
  Ref<GameObject> gone(ctx.Create("gone"));
  ctx.scene().Clear();
  EXPECT_FALSE(gone);
  EXPECT_EQ(ctx.scene().roots().size(), 1u);
  EXPECT_EQ(ctx.scene().roots()[0]->name(), "keep");
}

TEST(Lifecycle, ChildTakenOffAParentBeingDestroyedLivesOnAndCanBeDestroyedLater) {
  Family f;
  Ref<GameObject> childRef(f.child);
  f.ctx.Frames(1);
  Destroy(&f.parent);
  f.child.transform().SetParent(nullptr);
  f.ctx.Frames(1);
  ASSERT_TRUE(childRef);
  f.journal.clear();
  f.ctx.Frames(1);
  EXPECT_EQ(std::count(f.journal.begin(), f.journal.end(), "c.Update"), 1);
  Destroy(childRef.get());
  f.ctx.Frames(1);
  EXPECT_FALSE(childRef);
}

TEST(Lifecycle, DestroyingAChildAtOnceFromItsParentsOnDestroyEndsItOnce) {
  Family f;
  Ref<GameObject> childRef(f.child);
  bool handled = false;
  struct Cleaner : Component {
    std::function<void()> onDestroy;
    void OnDestroy() override { onDestroy(); }
  };
  f.parent.AddComponent<Cleaner>()->onDestroy = [&] {
    DestroyImmediate(childRef.get());
    handled = true;
  };
  Destroy(&f.parent);
  f.ctx.Frames(1);
  EXPECT_TRUE(handled);
  EXPECT_FALSE(childRef);
  EXPECT_EQ(std::count(f.journal.begin(), f.journal.end(), "c.OnDestroy"), 1);
}

TEST(Lifecycle, AComponentSwitchedOffBeforeItsTurnToBeEnabledGetsNoOnDisable) {
  Journal journal;  // outlives the engine, whose teardown still writes to it
  TestContext ctx;
  GameObject& go = ctx.Create("g");
  // The first component's OnEnable switches its own object off again, when armed.
  struct SwitchOff : Component {
    bool armed = false;
    void OnEnable() override {
      if (std::exchange(armed, false)) gameObject().SetActive(false);
    }
  };
  auto* first = go.AddComponent<SwitchOff>();
  AddRecorder(go, journal);
  go.SetActive(false);
  journal.clear();
  first->armed = true;
  go.SetActive(true);
  EXPECT_EQ(journal, Journal{}) << "the recorder was never enabled, so it is not disabled";
  go.SetActive(true);
  go.SetActive(false);
  EXPECT_EQ(journal, (Journal{"g.OnEnable", "g.OnDisable"}));
}

}  // namespace
}  // namespace engine
