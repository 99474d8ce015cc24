#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>
#include <string>
#include <utility>
#include <vector>

#include "TestContext.h"

namespace engine {
namespace {

using testing::TestContext;

void ExpectNear(const glm::vec3& a, const glm::vec3& b, float eps = 1e-4f) {
  EXPECT_TRUE(glm::all(glm::epsilonEqual(a, b, eps)))
      << "(" << a.x << "," << a.y << "," << a.z << ") vs (" << b.x << "," << b.y << "," << b.z
      << ")";
}

// A root (r) with a child (c) and a grandchild (g) one step along y and z below it; `Read`
// takes the world matrices of the ones a string names, in its order.
struct Chain {
  TestContext ctx;
  Transform& root = ctx.Create("r").transform();
  Transform& child = ctx.Create("c", &root.gameObject()).transform();
  Transform& grandchild = ctx.Create("g", &child.gameObject()).transform();

  Chain() {
    child.set_localPosition({0, 1, 0});
    grandchild.set_localPosition({0, 0, 1});
  }
  void Read(const std::string& which) {
    for (char name : which) {
      (name == 'r' ? root : name == 'c' ? child : grandchild).localToWorld();
    }
  }
};

TEST(Transform, WorldPoseComposesParentPositionRotationAndScale) {
  TestContext ctx;
  Transform& parent = ctx.Create("p").transform();
  Transform& child = ctx.Create("c", &parent.gameObject()).transform();
  parent.set_localPosition({10, 0, 0});
  parent.set_localEulerAngles({0, 90, 0});
  parent.set_localScale({2, 2, 2});
  child.set_localPosition({0, 0, 1});
  // Yaw 90 turns local +Z onto world +X; the parent's scale doubles the offset.
  ExpectNear(child.position(), {12, 0, 0});
  ExpectNear(child.forward(), {1, 0, 0});
  ExpectNear(child.lossyScale(), {2, 2, 2});

  child.set_position({10, 5, 0});
  ExpectNear(child.position(), {10, 5, 0});
  ExpectNear(child.localPosition(), {0, 2.5f, 0});
}

TEST(Transform, MovingAParentMovesCachedChildren) {
  TestContext ctx;
  Transform& parent = ctx.Create("p").transform();
  Transform& child = ctx.Create("c", &parent.gameObject()).transform();
  Transform& grandchild = ctx.Create("g", &child.gameObject()).transform();
  grandchild.set_localPosition({0, 1, 0});
  ExpectNear(grandchild.position(), {0, 1, 0});
  parent.set_localPosition({0, 0, 5});
  ExpectNear(grandchild.position(), {0, 1, 5});
}

// Setting a world position lands it exactly there whatever lies above: a chain with no scale
// (a plain rotation and translation), one scaled along one axis, and one whose scale goes after
// the world matrix was read (which must not leave a stale inverse behind).
// Whatever was read between them, three moves of the root reach every descendant. Each case
// names what is read after the first and after the second move: root (r), child (c),
// grandchild (g).
TEST(Transform, MovesReachDescendantsWhateverWasReadBetweenThem) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", ""},   {"r", ""},  {"r", "r"},  {"c", ""}, {"g", ""},   {"r", "c"},
      {"c", "r"}, {"g", "r"}, {"rc", "g"}, {"", "g"}, {"cg", "cg"}};
  for (const auto& [first, second] : cases) {
    Chain c;
    c.Read("rcg");
    c.root.set_localPosition({1, 0, 0});
    c.Read(first);
    c.root.set_localPosition({2, 0, 0});
    c.Read(second);
    c.root.set_localPosition({3, 0, 0});
    SCOPED_TRACE(first + " then " + second);
    ExpectNear(c.child.position(), {3, 1, 0});
    ExpectNear(c.grandchild.position(), {3, 1, 1});
  }
}

// A value written again as it was is still a write, and leaves every pose below it right
// whatever was read around it and whatever moves next.
TEST(Transform, WritingTheSameValueAgainKeepsDescendantsRight) {
  const std::vector<std::string> reads = {"", "r", "c", "g", "rcg"};
  for (const std::string& between : reads) {
    Chain c;
    Transform& root = c.root;
    Transform& child = c.child;
    root.set_localRotation(glm::angleAxis(glm::radians(90.f), glm::vec3(0, 1, 0)));
    c.Read("rcg");
    const uint32_t writes = root.localWrites();
    root.set_localPosition(root.localPosition());
    root.set_localRotation(root.localRotation() * 2.f);  // the same turn once normalized
    root.set_localScale(root.localScale());
    child.set_localPosition(child.localPosition());
    EXPECT_EQ(root.localWrites() - writes, 3u);
    c.Read(between);
    SCOPED_TRACE("read " + between);
    ExpectNear(c.grandchild.position(), {1, 1, 0});
    root.set_localPosition({5, 0, 0});
    ExpectNear(child.position(), {5, 1, 0});
    ExpectNear(c.grandchild.position(), {6, 1, 0});
  }
}

TEST(Transform, WorldPositionsLandWhereSetUnderAnyParentChain) {
  struct Case {
    const char* name;
    glm::vec3 scale;
    glm::vec3 laterScale;
  };
  const Case cases[] = {
      {"rigid", {1, 1, 1}, {1, 1, 1}},
      {"scaled", {1, 3, 0.5f}, {1, 3, 0.5f}},
      {"scaled after reading", {1, 1, 1}, {2, 0.5f, 4}},
      {"scale taken away", {2, 2, 2}, {1, 1, 1}},
  };
  for (const Case& c : cases) {
    TestContext ctx;
    Transform& root = ctx.Create("root").transform();
    Transform& arm = ctx.Create("arm", &root.gameObject()).transform();
    Transform& hand = ctx.Create("hand", &arm.gameObject()).transform();
    root.set_localPosition({1, 2, 3});
    root.set_localEulerAngles({10, 70, -20});
    arm.set_localPosition({0, 1, 0});
    arm.set_localEulerAngles({45, 0, 30});
    arm.set_localScale(c.scale);
    hand.set_position({4, 5, 6});
    ExpectNear(hand.position(), {4, 5, 6});
    arm.set_localScale(c.laterScale);
    for (const glm::vec3 target : {glm::vec3(-2, 0.5f, 7), glm::vec3(0.f)}) {
      hand.set_position(target);
      SCOPED_TRACE(c.name);
      ExpectNear(hand.position(), target);
      ExpectNear(arm.TransformPoint(arm.InverseTransformPoint(target)), target);
    }
  }
}

TEST(Transform, EulerAnglesRoundTripInZeroTo360) {
  struct Case {
    glm::vec3 in;
    glm::vec3 out;
  };
  const Case cases[] = {
      {{0, 0, 0}, {0, 0, 0}},       {{30, 0, 0}, {30, 0, 0}},  {{0, -90, 0}, {0, 270, 0}},
      {{10, 20, 30}, {10, 20, 30}}, {{0, 370, 0}, {0, 10, 0}}, {{-45, 0, 15}, {315, 0, 15}},
  };
  TestContext ctx;
  Transform& t = ctx.Create("t").transform();
  for (const Case& c : cases) {
    t.set_localEulerAngles(c.in);
    ExpectNear(t.localEulerAngles(), c.out, 1e-3f);
  }
}

TEST(Transform, TranslateAndRotateInLocalSpace) {
  TestContext ctx;
  Transform& t = ctx.Create("t").transform();
  t.set_localEulerAngles({0, 90, 0});
  t.Translate({0, 0, 2});
  ExpectNear(t.position(), {2, 0, 0});
  t.Translate({0, 0, 1}, Space::World);
  ExpectNear(t.position(), {2, 0, 1});
  t.Rotate({1, 0, 0}, 90);  // pitch about its own right axis
  ExpectNear(t.forward(), {0, -1, 0});
}

TEST(Transform, SetParentKeepsWorldPoseUnlessAskedNotTo) {
  TestContext ctx;
  Transform& a = ctx.Create("a").transform();
  Transform& b = ctx.Create("b").transform();
  Transform& item = ctx.Create("item").transform();
  a.set_localPosition({5, 0, 0});
  a.set_localEulerAngles({0, 45, 0});
  a.set_localScale({2, 2, 2});
  item.set_localPosition({1, 2, 3});
  item.SetParent(&a);
  ExpectNear(item.position(), {1, 2, 3});
  ExpectNear(item.lossyScale(), {1, 1, 1});
  EXPECT_EQ(&item.gameObject().root(), &a.gameObject());

  item.SetParent(&b, false);
  ExpectNear(item.position(), item.localPosition());
  EXPECT_EQ(item.parent(), &b);

  item.SetParent(nullptr);
  EXPECT_EQ(item.parent(), nullptr);
}

TEST(Transform, ReparentingUnderAnInactiveObjectDeactivates) {
  TestContext ctx;
  GameObject& hidden = ctx.Create("hidden");
  hidden.SetActive(false);
  GameObject& item = ctx.Create("item");
  item.transform().SetParent(&hidden.transform());
  EXPECT_TRUE(item.activeSelf());
  EXPECT_FALSE(item.activeInHierarchy());
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

TEST(Transform, SiblingOrderCanBeChanged) {
  testing::TestContext ctx;
  GameObject& parent = ctx.Create("p");
  GameObject& a = ctx.Create("a", &parent);
  GameObject& b = ctx.Create("b", &parent);
  GameObject& c = ctx.Create("c", &parent);
  a.transform().SetAsLastSibling();
  EXPECT_EQ(parent.child(0), &b);
  EXPECT_EQ(parent.child(2), &a);
  c.transform().SetSiblingIndex(0);
  EXPECT_EQ(parent.child(0), &c);
  EXPECT_EQ(a.transform().GetSiblingIndex(), 2u);
}

}  // namespace
}  // namespace engine
