#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "TestContext.h"
#include "platform/objects/Component.h"
#include "platform/objects/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/CollisionGroup.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace engine {
namespace {

using testing::TestContext;

// Every enter event its object hears, as "receiver<other".
class EnterLog : public Component {
 public:
  std::vector<std::string>* heard = nullptr;

  void OnTriggerEnter(Collider& other) override { Note(other); }
  void OnCollisionEnter(const Collision& c) override { Note(*c.collider); }

 private:
  void Note(const Collider& other) {
    if (heard) heard->push_back(gameObject().name() + "<" + other.gameObject().name());
  }
};

bool Heard(const std::vector<std::string>& heard, const std::string& receiver,
           const std::string& other) {
  const std::string event = receiver + "<" + other;
  return std::find(heard.begin(), heard.end(), event) != heard.end();
}

PhysicsWorld& World(TestContext& ctx) {
  PhysicsWorld* world = ctx.engine().FindSystem<PhysicsWorld>();
  if (!world) std::abort();  // every engine has one
  return *world;
}

// Two posed figures side by side, each a root with a collision group, a bone, a bone on that
// bone and two drag points, all overlapping one another; figure B's bone reaches into figure A's
// upper bone and its drag point into both, and a wall (in no group) stands in figure A's lower bone
// and drag point.
class TwoFigures : public ::testing::Test {
 protected:
  TwoFigures() {
    Figure("A", {0, 0, 0});
    Figure("B", {0.6f, 0, 0});
    GameObject& wall = Part("wall", {-0.3f, -0.2f, 0}, nullptr);
    Box(wall, {0.4f, 0.4f, 0.4f}, false);
  }

  void Figure(const std::string& name, const glm::vec3& at) {
    GameObject& root = ctx_.Create(name);
    root.transform().set_position(at);
    root.AddComponent<CollisionGroup>();
    GameObject& body = Part(name + "-bone", at, &root);
    Box(body, {0.5f, 0.5f, 0.5f}, false);
    GameObject& upper = Part(name + "-upper", at + glm::vec3(0.2f, 0.3f, 0), &body);
    Box(upper, {0.5f, 0.5f, 0.5f}, false);
    GameObject& points = Part(name + "-points", at, &root);
    GameObject& point = Part(name + "-point", at + glm::vec3(0, 0.1f, 0), &points);
    point.AddComponent<SphereCollider>()->set_isTrigger(true);
    // Two still points under one object share a compound.
    GameObject& low = Part(name + "-low", at + glm::vec3(-0.2f, -0.1f, 0), &points);
    auto* lowSphere = low.AddComponent<SphereCollider>();
    lowSphere->set_radius(0.2f);
    lowSphere->set_isTrigger(true);
    figures_[name] = &root;
  }

  GameObject& Part(const std::string& name, const glm::vec3& at, GameObject* parent) {
    GameObject& o = ctx_.Create(name, parent);
    o.transform().set_position(at);
    o.AddComponent<EnterLog>()->heard = &heard_;
    parts_[name] = &o;
    return o;
  }

  static void Box(GameObject& o, const glm::vec3& size, bool trigger) {
    auto* box = o.AddComponent<BoxCollider>();
    box->set_size(size);
    box->set_isTrigger(trigger);
  }

  Collider& ColliderOf(const std::string& name) {
    auto it = parts_.find(name);
    if (it == parts_.end() || !it->second->GetComponent<Collider>()) std::abort();
    return *it->second->GetComponent<Collider>();
  }

  TestContext ctx_;
  std::vector<std::string> heard_;
  std::map<std::string, GameObject*> parts_;
  std::map<std::string, GameObject*> figures_;
};

struct PairCase {
  const char* a;
  const char* b;
  bool meet;
};

// Same-figure pairs are never formed; cross-figure and wall pairs are, and their events arrive.
TEST_F(TwoFigures, OnlyPairsAcrossFiguresMeet) {
  ctx_.Frames(3);
  const PairCase cases[] = {
      {"A-bone", "A-upper", false}, {"A-bone", "A-point", false}, {"A-upper", "A-point", false},
      {"B-bone", "B-upper", false}, {"B-bone", "B-point", false}, {"A-upper", "B-bone", true},
      {"A-bone", "wall", true},     {"A-point", "wall", true},    {"A-upper", "B-point", true},
      {"A-low", "A-bone", false},   {"A-low", "wall", true},
  };
  PhysicsWorld& world = World(ctx_);
  EXPECT_EQ(world.groupCount(), 2u);
  for (const PairCase& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " and " + c.b);
    EXPECT_EQ(world.Paired(ColliderOf(c.a), ColliderOf(c.b)), c.meet);
    EXPECT_EQ(Heard(heard_, c.a, c.b), c.meet);
    EXPECT_EQ(Heard(heard_, c.b, c.a), c.meet);
  }
}

// Without the group every overlapping pair meets again; with it back, its pairs go.
TEST_F(TwoFigures, GroupsTakeEffectWhenTheyComeAndGo) {
  ctx_.Frames(2);
  PhysicsWorld& world = World(ctx_);
  Collider& bone = ColliderOf("A-bone");
  Collider& upper = ColliderOf("A-upper");
  GameObject* root = figures_["A"];
  root->GetComponent<CollisionGroup>()->set_enabled(false);
  ctx_.Frames(2);
  EXPECT_TRUE(world.Paired(bone, upper));
  EXPECT_TRUE(Heard(heard_, "A-bone", "A-upper"));
  EXPECT_TRUE(Heard(heard_, "A-point", "A-bone"));
  root->GetComponent<CollisionGroup>()->set_enabled(true);
  ctx_.Frames(2);
  EXPECT_FALSE(world.Paired(bone, upper));
  EXPECT_TRUE(world.Paired(bone, ColliderOf("wall")));
}

// A ragdoll's limbs are dynamic bodies of the figure's group: they still push each other, while a
// transform-driven bone of the same group lets them through.
TEST(CollisionGroupRagdoll, DynamicPartsOfOneGroupStillCollide) {
  TestContext ctx;
  std::vector<std::string> heard;
  GameObject& root = ctx.Create("figure");
  root.AddComponent<CollisionGroup>();
  auto limb = [&](const std::string& name, const glm::vec3& at, bool dynamic) -> GameObject& {
    GameObject& o = ctx.Create(name, &root);
    o.transform().set_position(at);
    o.AddComponent<SphereCollider>()->set_radius(0.25f);
    o.AddComponent<EnterLog>()->heard = &heard;
    if (dynamic) o.AddComponent<Rigidbody>()->useGravity = false;
    return o;
  };
  GameObject& left = limb("left", {0, 0, 0}, true);
  GameObject& right = limb("right", {0.3f, 0, 0}, true);
  GameObject& bone = limb("bone", {0, 0.3f, 0}, false);
  ctx.Frames(3);
  PhysicsWorld& world = World(ctx);
  EXPECT_TRUE(world.Paired(*left.GetComponent<Collider>(), *right.GetComponent<Collider>()));
  EXPECT_TRUE(Heard(heard, "left", "right"));
  EXPECT_FALSE(world.Paired(*left.GetComponent<Collider>(), *bone.GetComponent<Collider>()));
  EXPECT_FALSE(Heard(heard, "bone", "left"));
  ctx.Run(0.5);
  // Pushed apart: the two spheres no longer overlap.
  EXPECT_GT(glm::distance(left.transform().position(), right.transform().position()), 0.45f);
}

}  // namespace
}  // namespace engine
