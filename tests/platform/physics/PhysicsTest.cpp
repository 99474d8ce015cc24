#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "TestContext.h"
#include "platform/assets/Objects.h"
#include "platform/objects/Component.h"
#include "platform/objects/Transform.h"
#include "platform/objects/TypeRegistry.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/ConeTwistJoint.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace engine {
namespace {

using testing::TestContext;

struct Heard {
  std::string receiver;
  std::string other;
  bool trigger = false;
  Collision collision;
};
using Journal = std::vector<Heard>;

// Writes down every enter event its object receives, and can act on one.
class Listener : public Component {
 public:
  Journal* journal = nullptr;
  std::function<void(Listener&, Collider&)> onEnter;

  void OnTriggerEnter(Collider& other) override {
    if (journal) journal->push_back({gameObject().name(), other.gameObject().name(), true, {}});
    if (onEnter) onEnter(*this, other);
  }
  void OnCollisionEnter(const Collision& c) override {
    if (journal) journal->push_back({gameObject().name(), c.gameObject->name(), false, c});
    if (onEnter) onEnter(*this, *c.collider);
  }
};

// Moves its object by a fixed velocity every physics step, like the game's walls.
class Pusher : public Component {
 public:
  glm::vec3 velocity{0.f};
  void FixedUpdate() override { transform().Translate(velocity * 0.02f, Space::World); }
};

int Count(const Journal& journal, const std::string& receiver, const std::string& other) {
  int n = 0;
  for (const Heard& h : journal) n += h.receiver == receiver && h.other == other;
  return n;
}

GameObject& Place(TestContext& ctx, const std::string& name, const glm::vec3& position,
                  GameObject* parent = nullptr) {
  GameObject& o = ctx.Create(name, parent);
  o.transform().set_position(position);
  return o;
}

BoxCollider& AddBox(GameObject& o, const glm::vec3& size, bool trigger = false) {
  auto* box = o.AddComponent<BoxCollider>();
  box->set_size(size);
  box->set_isTrigger(trigger);
  return *box;
}

Listener& Listen(GameObject& o, Journal& journal) {
  auto* l = o.AddComponent<Listener>();
  l->journal = &journal;
  return *l;
}

PhysicsWorld& World(TestContext& ctx) {
  PhysicsWorld* world = ctx.engine().FindSystem<PhysicsWorld>();
  if (!world) std::abort();  // every engine has one
  return *world;
}

// How the moving box is set up: a bare collider, a kinematic body, or a kinematic body whose
// collider sits on a child object.
enum class Mover { Collider, Body, BodyWithChildCollider };

class TriggerPass : public ::testing::TestWithParam<Mover> {};

TEST_P(TriggerPass, EntersOncePerPassOnBothSides) {
  Journal journal;
  TestContext ctx;
  GameObject& gate = Place(ctx, "gate", {0, 0, 0});
  AddBox(gate, {2, 2, 2}, true);
  Listen(gate, journal);

  GameObject& box = Place(ctx, "box", {-3, 0, 0});
  box.AddComponent<Pusher>()->velocity = {3, 0, 0};
  Listen(box, journal);
  GameObject* shape = &box;
  if (GetParam() != Mover::Collider) box.AddComponent<Rigidbody>()->isKinematic = true;
  if (GetParam() == Mover::BodyWithChildCollider) {
    shape = &Place(ctx, "part", {-3, 0, 0}, &box);
    Listen(*shape, journal);
  }
  AddBox(*shape, {1, 1, 1});
  const std::string part = shape->name();

  ctx.Run(0.9);  // well inside the gate, for many steps
  EXPECT_EQ(Count(journal, "gate", part), 1);
  EXPECT_EQ(Count(journal, part, "gate"), 1);
  if (shape != &box) {
    EXPECT_EQ(Count(journal, "box", "gate"), 1);
  }
  ctx.Run(1.2);  // out the other side
  EXPECT_EQ(Count(journal, "gate", part), 1);
  box.GetComponent<Pusher>()->velocity = {-3, 0, 0};
  ctx.Run(0.9);  // back in
  EXPECT_EQ(Count(journal, "gate", part), 2);
  EXPECT_EQ(Count(journal, part, "gate"), 2);
  if (shape != &box) {
    EXPECT_EQ(Count(journal, "box", "gate"), 2);
  }
  for (const Heard& h : journal) EXPECT_TRUE(h.trigger);
}

INSTANTIATE_TEST_SUITE_P(Physics, TriggerPass,
                         ::testing::Values(Mover::Collider, Mover::Body,
                                           Mover::BodyWithChildCollider));

TEST(Physics, KinematicBoxStrikingKinematicCapsuleReportsOneCollision) {
  Journal journal;
  TestContext ctx;
  GameObject& post = Place(ctx, "post", {0, 0, 0});
  post.AddComponent<Rigidbody>()->isKinematic = true;
  post.AddComponent<CapsuleCollider>();  // radius 0.5, height 2, upright
  Listen(post, journal);

  GameObject& box = Place(ctx, "box", {-3, 0, 0});
  box.AddComponent<Rigidbody>()->isKinematic = true;
  AddBox(box, {1, 1, 1});
  auto* slider = box.AddComponent<Pusher>();
  slider->velocity = {2, 0, 0};
  Listen(box, journal);

  while (box.transform().position().x < -0.9f) ctx.Frames(1);
  slider->velocity = {0, 0, 0};  // stays pressed into the capsule
  ctx.Run(1.0);

  ASSERT_EQ(journal.size(), 2u);
  for (const Heard& h : journal) {
    EXPECT_FALSE(h.trigger);
    ASSERT_FALSE(h.collision.contacts.empty());
    const ContactPoint& c = h.collision.contacts.front();
    // The capsule's surface faces the box at x = -0.5.
    EXPECT_NEAR(c.point.x, -0.5f, 0.05f);
    EXPECT_LE(std::abs(c.point.y), 0.5f);
    EXPECT_NEAR(std::abs(c.normal.x), 1.f, 1e-3f);
    EXPECT_EQ(c.thisCollider->gameObject().name(), h.receiver);
    EXPECT_EQ(c.otherCollider, h.collision.collider);
    EXPECT_NE(h.collision.rigidbody, nullptr);
    // Closing in: the other's velocity relative to this one runs along the normal.
    EXPECT_GT(glm::dot(h.collision.relativeVelocity, c.normal), 1.f);
  }
  EXPECT_EQ(journal[0].receiver == "post" ? journal[0].other : journal[1].other, "box");
  const Heard& atPost = journal[0].receiver == "post" ? journal[0] : journal[1];
  EXPECT_GT(atPost.collision.contacts.front().normal.x, 0.f);  // from the box toward the post

  slider->velocity = {-2, 0, 0};  // back off, then strike again
  ctx.Run(0.5);
  slider->velocity = {2, 0, 0};
  ctx.Run(0.5);
  EXPECT_EQ(journal.size(), 4u);
}

// The game's case: a wall and the posed body are each a kinematic body made of child colliders,
// both moved by their transforms.
TEST(Physics, WallPieceStrikingALimbTellsBothPartsAndBothBodies) {
  Journal journal;
  TestContext ctx;
  GameObject& player = Place(ctx, "player", {0, 0, 0});
  player.AddComponent<Rigidbody>()->isKinematic = true;
  Listen(player, journal);
  for (float x : {-1.f, 1.f}) {
    GameObject& arm = Place(ctx, x < 0 ? "armL" : "armR", {x, 1, 0}, &player);
    AddBox(arm, {0.5f, 0.5f, 0.5f});
    Listen(arm, journal);
  }
  GameObject& wall = Place(ctx, "wall", {0, 0, 5});
  wall.AddComponent<Rigidbody>()->isKinematic = true;
  wall.AddComponent<Pusher>()->velocity = {0, 0, -2};
  Listen(wall, journal);
  AddBox(Place(ctx, "low", {-1, 1, 5}, &wall), {0.5f, 0.5f, 0.5f});  // meets armL
  AddBox(Place(ctx, "high", {1, 3, 5}, &wall), {0.5f, 0.5f, 0.5f});  // passes over armR
  Listen(*wall.Find("low"), journal);
  Listen(*wall.Find("high"), journal);

  ctx.Run(5.0);  // right through the player and beyond
  EXPECT_EQ(Count(journal, "armL", "low"), 1);
  EXPECT_EQ(Count(journal, "low", "armL"), 1);
  EXPECT_EQ(Count(journal, "player", "low"), 1);
  EXPECT_EQ(Count(journal, "wall", "armL"), 1);
  EXPECT_EQ(journal.size(), 4u);
  for (const Heard& h : journal) {
    ASSERT_FALSE(h.collision.contacts.empty());
    const std::string self = h.collision.contacts.front().thisCollider->gameObject().name();
    EXPECT_TRUE(self == "armL" || self == "low") << self;
    EXPECT_NE(h.collision.rigidbody, nullptr);
  }
}

TEST(Physics, DynamicSphereLandingOnFloorCollidesOnceWithUpwardNormal) {
  Journal journal;
  TestContext ctx;
  GameObject& floor = Place(ctx, "floor", {0, -0.5f, 0});
  AddBox(floor, {10, 1, 10});
  Listen(floor, journal);
  GameObject& ball = Place(ctx, "ball", {0, 1, 0});
  Rigidbody* body = ball.AddComponent<Rigidbody>();
  ball.AddComponent<SphereCollider>();
  Listen(ball, journal);

  ctx.Run(2.0);
  ASSERT_EQ(journal.size(), 2u);
  const Heard& atBall = journal[0].receiver == "ball" ? journal[0] : journal[1];
  const Heard& atFloor = journal[0].receiver == "ball" ? journal[1] : journal[0];
  EXPECT_EQ(atBall.collision.rigidbody, nullptr);
  EXPECT_EQ(atFloor.collision.rigidbody, body);
  ASSERT_FALSE(atBall.collision.contacts.empty());
  EXPECT_GT(atBall.collision.contacts.front().normal.y, 0.99f);
  EXPECT_LT(atFloor.collision.contacts.front().normal.y, -0.99f);
  // It hit at about sqrt(2 g 0.5) m/s.
  EXPECT_NEAR(atBall.collision.relativeVelocity.y, 3.1f, 0.3f);
  EXPECT_NEAR(ball.transform().position().y, 0.5f, 0.02f);
}

struct FallCase {
  const char* name;
  bool useGravity;
  glm::vec3 gravity;
  float expectedY;  // after one second
};

class Fall : public ::testing::TestWithParam<FallCase> {};

TEST_P(Fall, SphereFollowsGravityAndWritesItsTransform) {
  const FallCase& c = GetParam();
  TestContext ctx;
  EXPECT_EQ(Physics::gravity(), glm::vec3(0, -9.81f, 0));
  Physics::set_gravity(c.gravity);
  GameObject& ball = Place(ctx, "ball", {0, 0, 0});
  ball.AddComponent<SphereCollider>();
  Rigidbody* body = ball.AddComponent<Rigidbody>();
  body->useGravity = c.useGravity;

  ctx.Run(1.0);
  // Fifty semi-implicit steps fall 2% further than the exact parabola.
  EXPECT_NEAR(ball.transform().position().y, c.expectedY, 0.025f * std::abs(c.expectedY) + 0.01f);
  EXPECT_NEAR(ball.transform().position().x, 0.f, 1e-5f);
  EXPECT_NEAR(body->velocity().y, c.useGravity ? c.gravity.y : 0.f, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Physics, Fall,
                         ::testing::Values(FallCase{"earth", true, {0, -9.81f, 0}, -4.905f},
                                           FallCase{"moon", true, {0, -1.62f, 0}, -0.81f},
                                           FallCase{"weightless", false, {0, -9.81f, 0}, 0.f}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(Physics, MovingADynamicBodysTransformTeleportsIt) {
  TestContext ctx;
  GameObject& ball = Place(ctx, "ball", {0, 0, 0});
  ball.AddComponent<SphereCollider>();
  Rigidbody* body = ball.AddComponent<Rigidbody>();
  ctx.Run(0.5);
  const float speed = body->velocity().y;
  ball.transform().set_position({5, 20, 0});
  ctx.Frames(2);  // one physics step
  EXPECT_NEAR(ball.transform().position().x, 5.f, 1e-4f);
  EXPECT_NEAR(ball.transform().position().y, 20.f, 0.2f);
  EXPECT_LT(body->velocity().y, speed);  // kept falling, speed kept
}

// Three capsules end to end, a hinge between the first two and a cone-twist joint between
// the last two, dropped on a slant onto a floor.
TEST(Physics, JointedChainComesToRestOnTheFloor) {
  TestContext ctx;
  GameObject& floor = Place(ctx, "floor", {0, -0.5f, 0});
  AddBox(floor, {10, 1, 10});
  std::vector<GameObject*> links;
  const glm::vec3 along(std::cos(glm::radians(20.f)), std::sin(glm::radians(20.f)), 0);
  for (int i = 0; i < 3; ++i) {
    GameObject& link =
        Place(ctx, "link" + std::to_string(i), glm::vec3(0, 1.5f, 0) + 0.8f * (i - 1.f) * along);
    link.transform().set_eulerAngles({0, 0, 20.f});
    auto* capsule = link.AddComponent<CapsuleCollider>();
    capsule->set_radius(0.15f);
    capsule->set_height(0.8f);
    capsule->set_direction(0);
    link.AddComponent<Rigidbody>();
    links.push_back(&link);
  }
  auto* hinge = links[1]->AddComponent<HingeJoint>();
  hinge->connectedBody = links[0]->GetComponent<Rigidbody>();
  hinge->anchor = {-0.4f, 0, 0};
  hinge->axis = {0, 0, 1};
  hinge->useLimits = true;
  hinge->limitMin = -60;
  hinge->limitMax = 60;
  auto* cone = links[2]->AddComponent<ConeTwistJoint>();
  cone->connectedBody = links[1]->GetComponent<Rigidbody>();
  cone->anchor = {-0.4f, 0, 0};
  cone->axis = {1, 0, 0};

  ctx.Run(0.05);
  EXPECT_TRUE(hinge->active());
  EXPECT_TRUE(cone->active());
  ctx.Run(4.0);
  for (GameObject* link : links) {
    const glm::vec3 p = link->transform().position();
    EXPECT_GT(p.y, 0.1f) << link->name();  // resting on the floor's top, not through it
    EXPECT_LT(p.y, 0.3f) << link->name();
    Rigidbody* body = link->GetComponent<Rigidbody>();
    EXPECT_LT(glm::length(body->velocity()), 0.05f) << link->name();
    EXPECT_LT(glm::length(body->angularVelocity()), 0.1f) << link->name();
  }
  for (int i = 1; i < 3; ++i) {
    const glm::vec3 ends[2] = {links[i - 1]->transform().TransformPoint({0.4f, 0, 0}),
                               links[i]->transform().TransformPoint({-0.4f, 0, 0})};
    EXPECT_LT(glm::distance(ends[0], ends[1]), 0.03f) << "joint " << i;
  }
  ASSERT_EQ(0, ctx.log().Count(LogLevel::Warning, ""));
}

struct HingeCase {
  const char* name;
  bool useLimits;
  // Where the rod comes to rest, degrees about +Z. A free rod creeps the last few degrees and
  // Bullet lets it fall asleep on the way, so its range is wide.
  float lowest;
  float highest;
};

class HingeToWorld : public ::testing::TestWithParam<HingeCase> {};

// A rod hinged to the world at its left end swings down under gravity: clockwise about +Z,
// a negative angle, stopped by the lower limit when there is one.
TEST_P(HingeToWorld, HoldsTheRodAtItsLimitOrLetsItHang) {
  const HingeCase& c = GetParam();
  TestContext ctx;
  GameObject& rod = Place(ctx, "rod", {0.5f, 2, 0});
  auto* capsule = rod.AddComponent<CapsuleCollider>();
  capsule->set_radius(0.1f);
  capsule->set_height(1.f);
  capsule->set_direction(0);
  rod.AddComponent<Rigidbody>()->angularDrag = 3.f;
  auto* hinge = rod.AddComponent<HingeJoint>();
  hinge->anchor = {-0.5f, 0, 0};
  hinge->axis = {0, 0, 1};
  hinge->useLimits = c.useLimits;
  hinge->limitMin = -10;
  hinge->limitMax = 45;
  ctx.Run(5.0);
  const glm::vec3 along = rod.transform().right();
  const float angle = glm::degrees(std::atan2(along.y, along.x));
  EXPECT_GE(angle, c.lowest);
  EXPECT_LE(angle, c.highest);
  // The hinged end stays put.
  EXPECT_LT(glm::distance(rod.transform().TransformPoint({-0.5f, 0, 0}), glm::vec3(0, 2, 0)),
            0.02f);
}

INSTANTIATE_TEST_SUITE_P(Physics, HingeToWorld,
                         ::testing::Values(HingeCase{"limited", true, -12.f, -8.f},
                                           HingeCase{"free", false, -95.f, -60.f}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(Physics, RaycastFindsTheNearestColliderAndSkipsTriggersWhenAsked) {
  TestContext ctx;
  AddBox(Place(ctx, "mist", {0, 0, 2}), {1, 1, 1}, true);
  AddBox(Place(ctx, "near", {0, 0, 5}), {1, 1, 1});
  AddBox(Place(ctx, "far", {0, 0, 8}), {1, 1, 1});
  ctx.Frames(1);

  struct Case {
    glm::vec3 direction;
    float maxDistance;
    bool includeTriggers;
    const char* expected;  // null: a miss
    float distance;
  };
  const Case cases[] = {
      {{0, 0, 3}, 1e6f, true, "mist", 1.5f}, {{0, 0, 1}, 1e6f, false, "near", 4.5f},
      {{0, 0, 1}, 4.f, false, nullptr, 0},   {{0, 0, -1}, 1e6f, true, nullptr, 0},
      {{0, 0, 0}, 1e6f, true, nullptr, 0},   {{0, 0, 1}, -1.f, true, nullptr, 0},
  };
  for (const Case& c : cases) {
    RaycastHit hit;
    bool got = Physics::Raycast({0, 0, 0}, c.direction, hit, c.maxDistance, c.includeTriggers);
    ASSERT_EQ(got, c.expected != nullptr) << (c.expected ? c.expected : "a miss");
    if (!got) continue;
    EXPECT_EQ(hit.collider->gameObject().name(), c.expected);
    EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
    EXPECT_NEAR(hit.point.z, c.distance, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1.f, 1e-3f);
  }
  RaycastHit hit;
  EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.collider->gameObject().name(), "mist");
}

TEST(Physics, RaycastNamesTheChildColliderOfABodyItHits) {
  TestContext ctx;
  GameObject& root = Place(ctx, "root", {0, 0, 0});
  Rigidbody* body = root.AddComponent<Rigidbody>();
  body->useGravity = false;
  AddBox(Place(ctx, "left", {-2, 0, 0}, &root), {1, 1, 1});
  AddBox(Place(ctx, "right", {2, 0, 0}, &root), {1, 1, 1});
  ctx.Frames(1);
  EXPECT_EQ(root.GetComponentInChildren<BoxCollider>()->attachedRigidbody(), body);
  for (const char* name : {"left", "right"}) {
    const float x = std::string(name) == "left" ? -2.f : 2.f;
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({x, 5, 0}, {0, -1, 0}, hit)) << name;
    EXPECT_EQ(hit.collider->gameObject().name(), name);
    EXPECT_NEAR(hit.point.y, 0.5f, 1e-3f);
  }
}

TEST(Physics, RaycastSeesCollidersWhereTheirTransformsAreNow) {
  TestContext ctx;
  GameObject& box = Place(ctx, "box", {0, 0, 5});
  AddBox(box, {1, 1, 1});
  RaycastHit hit;
  EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));  // before any physics step
  box.transform().set_position({0, 0, 10});
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_NEAR(hit.distance, 9.5f, 1e-3f);
}

TEST(Physics, CollidersScaleWithTheirTransforms) {
  TestContext ctx;
  GameObject& parent = Place(ctx, "parent", {0, 0, 0});
  parent.transform().set_localScale({1, 1, 2});
  GameObject& box = Place(ctx, "box", {0, 0, 5}, &parent);
  AddBox(box, {1, 1, 1}).set_center({0, 0, 0.25f});  // 0.5 m forward once scaled
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);  // the box spans 4.5 to 6.5
  box.transform().set_localScale({1, 1, 2});
  ctx.Frames(2);
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_NEAR(hit.distance, 4.f, 1e-3f);  // now 4 m deep around 6
  parent.transform().set_localScale({1, 1, 1});
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_NEAR(hit.distance, 2.f, 1e-3f);  // centre at 2.5 + 0.5, 2 m deep
}

TEST(Physics, TriggerAndKinematicFlagsCanChangeWhileRunning) {
  TestContext ctx;
  GameObject& lift = Place(ctx, "lift", {0, 0, 0});
  Rigidbody* body = lift.AddComponent<Rigidbody>();
  body->isKinematic = true;
  auto* shell = lift.AddComponent<SphereCollider>();
  ctx.Run(0.5);
  EXPECT_EQ(lift.transform().position().y, 0.f);  // held by its transform

  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, hit, 1e6f, false));
  shell->set_isTrigger(true);
  EXPECT_FALSE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, hit, 1e6f, false));
  EXPECT_TRUE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, hit, 1e6f, true));
  shell->set_isTrigger(false);
  EXPECT_TRUE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, hit, 1e6f, false));

  body->isKinematic = false;  // let go: it falls from where it was
  ctx.Run(0.5);
  EXPECT_NEAR(lift.transform().position().y, -0.5f * 9.81f * 0.25f, 0.1f);
  body->isKinematic = true;
  const float held = lift.transform().position().y;
  ctx.Run(0.5);
  EXPECT_EQ(lift.transform().position().y, held);
}

TEST(Physics, InactiveObjectsLeaveTheWorldAndComeBack) {
  Journal journal;
  TestContext ctx;
  GameObject& gate = Place(ctx, "gate", {0, 0, 0});
  AddBox(gate, {2, 2, 2}, true);
  Listen(gate, journal);
  GameObject& box = Place(ctx, "box", {0, 0, 0});
  AddBox(box, {1, 1, 1});
  ctx.Frames(3);
  ASSERT_EQ(Count(journal, "gate", "box"), 1);

  box.SetActive(false);
  ctx.Frames(3);
  RaycastHit hit;
  EXPECT_FALSE(Physics::Raycast({0, 0, -5}, {0, 0, 1}, hit, 1e6f, false));
  box.transform().set_position({0, 0, 0.5f});  // moves about inside the gate unseen
  ctx.Frames(3);
  EXPECT_EQ(Count(journal, "gate", "box"), 1);
  EXPECT_EQ(World(ctx).colliderCount(), 1u);

  box.SetActive(true);
  ctx.Frames(3);
  EXPECT_EQ(Count(journal, "gate", "box"), 2);  // back in the world: a new overlap
  ASSERT_TRUE(Physics::Raycast({0, 0, -5}, {0, 0, 1}, hit, 1e6f, false));
  EXPECT_EQ(hit.collider->gameObject().name(), "box");

  box.GetComponent<BoxCollider>()->set_enabled(false);
  EXPECT_FALSE(Physics::Raycast({0, 0, -5}, {0, 0, 1}, hit, 1e6f, false));
}

enum class Action { DestroyNow, DestroyLater, Deactivate };

class HandlerRemovesOther : public ::testing::TestWithParam<Action> {};

TEST_P(HandlerRemovesOther, DeliveryCarriesOnSafely) {
  Journal journal;
  TestContext ctx;
  GameObject& gate = Place(ctx, "gate", {0, 0, 0});
  AddBox(gate, {2, 2, 2}, true);
  const Action action = GetParam();
  Listen(gate, journal).onEnter = [action](Listener&, Collider& other) {
    GameObject* victim = &other.gameObject();
    if (action == Action::DestroyNow) DestroyImmediate(victim);
    if (action == Action::DestroyLater) Destroy(victim);
    if (action == Action::Deactivate) victim->SetActive(false);
  };
  // Both arrive in the same step; the gate's handler runs first for each.
  for (const char* name : {"a", "b"}) {
    // Apart from each other, so they do not collide.
    GameObject& o = Place(ctx, name, {name[0] == 'a' ? -0.5f : 0.5f, 0, 0});
    AddBox(o, {0.8f, 0.8f, 0.8f});
    Listen(o, journal);
  }
  ctx.Frames(3);

  EXPECT_EQ(Count(journal, "gate", "a"), 1);
  EXPECT_EQ(Count(journal, "gate", "b"), 1);
  // A deferred destroy leaves the object alive for the rest of the frame.
  const int expected = action == Action::DestroyLater ? 1 : 0;
  EXPECT_EQ(Count(journal, "a", "gate"), expected);
  EXPECT_EQ(Count(journal, "b", "gate"), expected);
  EXPECT_EQ(World(ctx).colliderCount(), 1u);
  ctx.Frames(3);
  EXPECT_EQ(journal.size(), 2u + 2u * expected);
}

INSTANTIATE_TEST_SUITE_P(Physics, HandlerRemovesOther,
                         ::testing::Values(Action::DestroyNow, Action::DestroyLater,
                                           Action::Deactivate));

TEST(Physics, DestroyingABodyMidFlightLeavesNothingBehind) {
  TestContext ctx;
  GameObject& floor = Place(ctx, "floor", {0, -0.5f, 0});
  AddBox(floor, {10, 1, 10});
  GameObject& a = Place(ctx, "a", {0, 1, 0});
  a.AddComponent<Rigidbody>();
  GameObject& part = Place(ctx, "part", {0, 1, 0}, &a);
  part.AddComponent<SphereCollider>();
  GameObject& b = Place(ctx, "b", {1, 1, 0});
  b.AddComponent<Rigidbody>();
  b.AddComponent<SphereCollider>();
  auto* joint = b.AddComponent<ConeTwistJoint>();
  joint->connectedBody = a.GetComponent<Rigidbody>();
  ctx.Run(0.2);
  ASSERT_TRUE(joint->active());

  Destroy(&part);  // the body loses its only collider
  ctx.Run(0.2);
  Destroy(&a);  // and then the body itself, still jointed to b
  ctx.Run(0.2);
  EXPECT_FALSE(joint->active());
  EXPECT_TRUE(ctx.log().Contains(LogLevel::Warning, "ConeTwistJoint on 'b'"));
  ctx.Run(2.0);
  EXPECT_NEAR(b.transform().position().y, 0.5f, 0.05f);  // fell and rests on the floor
  EXPECT_EQ(World(ctx).bodyCount(), 1u);
  EXPECT_EQ(World(ctx).colliderCount(), 2u);
}

struct BadShape {
  const char* name;
  std::function<void(GameObject&)> add;
  const char* warning;
};

class ImpossibleShape : public ::testing::TestWithParam<BadShape> {};

TEST_P(ImpossibleShape, IsWarnedAboutOnceAndClamped) {
  const BadShape& c = GetParam();
  TestContext ctx;
  GameObject& floor = Place(ctx, "floor", {0, -0.5f, 0});
  AddBox(floor, {10, 1, 10});
  GameObject& odd = Place(ctx, "odd", {0, 2, 0});
  c.add(odd);
  if (!odd.GetComponent<Rigidbody>()) odd.AddComponent<Rigidbody>();
  ctx.Run(2.0);
  EXPECT_EQ(ctx.log().Count(LogLevel::Warning, c.warning), 1) << c.name;
  EXPECT_EQ(ctx.log().Count(LogLevel::Warning, ""), 1) << c.name;
  // Still a body in the world, stopped by the floor.
  const float y = odd.transform().position().y;
  EXPECT_TRUE(std::isfinite(y));
  EXPECT_GT(y, -0.01f);
  EXPECT_LT(y, 1.f);
}

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(
    Physics, ImpossibleShape,
    ::testing::Values(
        BadShape{"zeroBox",
                 [](GameObject& o) {
                   AddBox(o, {0, 1, 1});
                 },
                 "BoxCollider on 'odd'"},
        BadShape{"negativeBox",
                 [](GameObject& o) {
                   AddBox(o, {1, -2, 1});
                 },
                 "BoxCollider on 'odd' has size (1, -2, 1)"},
        BadShape{"nanBox",
                 [](GameObject& o) {
                   AddBox(o, {1, 1, kNaN});
                 },
                 "BoxCollider on 'odd'"},
        BadShape{"zeroSphere",
                 [](GameObject& o) { o.AddComponent<SphereCollider>()->set_radius(0); },
                 "SphereCollider on 'odd' has radius 0"},
        BadShape{"nanSphere",
                 [](GameObject& o) { o.AddComponent<SphereCollider>()->set_radius(kNaN); },
                 "SphereCollider on 'odd'"},
        BadShape{"shortCapsule",
                 [](GameObject& o) { o.AddComponent<CapsuleCollider>()->set_height(0.5f); },
                 "CapsuleCollider on 'odd' has height 0.5"},
        BadShape{"flatCapsule",
                 [](GameObject& o) { o.AddComponent<CapsuleCollider>()->set_radius(-1); },
                 "CapsuleCollider on 'odd' has radius -1"},
        BadShape{"sidewaysCapsule",
                 [](GameObject& o) { o.AddComponent<CapsuleCollider>()->set_direction(5); },
                 "CapsuleCollider on 'odd' has direction 5"},
        BadShape{"weightless",
                 [](GameObject& o) {
                   o.AddComponent<SphereCollider>();
                   o.AddComponent<Rigidbody>()->mass = 0;
                 },
                 "Rigidbody on 'odd' has mass 0"}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(Physics, JointWithoutItsBodiesIsWarnedAboutAndDoesNothing) {
  TestContext ctx;
  GameObject& lonely = Place(ctx, "lonely", {0, 0, 0});
  auto* hinge = lonely.AddComponent<HingeJoint>();

  GameObject& gone = Place(ctx, "gone", {1, 0, 0});
  GameObject& waiting = Place(ctx, "waiting", {2, 0, 0});
  waiting.AddComponent<Rigidbody>()->useGravity = false;
  waiting.AddComponent<SphereCollider>();
  auto* orphan = waiting.AddComponent<ConeTwistJoint>();
  orphan->connectedBody = gone.AddComponent<Rigidbody>();
  DestroyImmediate(&gone);

  GameObject& sleeper = Place(ctx, "sleeper", {3, 0, 0});
  Rigidbody* sleeperBody = sleeper.AddComponent<Rigidbody>();
  sleeperBody->useGravity = false;
  sleeper.SetActive(false);
  GameObject& patient = Place(ctx, "patient", {4, 0, 0});
  patient.AddComponent<Rigidbody>()->useGravity = false;
  auto* pending = patient.AddComponent<HingeJoint>();
  pending->connectedBody = sleeperBody;

  ctx.Run(0.5);
  EXPECT_FALSE(hinge->active());
  EXPECT_FALSE(orphan->active());
  EXPECT_FALSE(pending->active());
  EXPECT_EQ(ctx.log().Count(LogLevel::Warning, "HingeJoint on 'lonely'"), 1);
  EXPECT_EQ(ctx.log().Count(LogLevel::Warning, "ConeTwistJoint on 'waiting'"), 1);
  EXPECT_EQ(ctx.log().Count(LogLevel::Warning, "HingeJoint on 'patient'"), 1);
  EXPECT_TRUE(ctx.log().Contains(LogLevel::Warning, "'sleeper'"));

  sleeper.SetActive(true);
  ctx.Frames(2);
  EXPECT_TRUE(pending->active());
}

TEST(Physics, TemplatesCanNameEveryPhysicsType) {
  TestContext ctx;
  const std::pair<const char*, std::vector<const char*>> types[] = {
      {"BoxCollider", {"center", "isTrigger", "size"}},
      {"SphereCollider", {"center", "isTrigger", "radius"}},
      {"CapsuleCollider", {"center", "isTrigger", "radius", "height", "direction"}},
      {"Rigidbody", {"mass", "isKinematic", "useGravity", "drag", "angularDrag"}},
      {"HingeJoint", {"connectedBody", "anchor", "axis", "useLimits", "limitMin", "limitMax"}},
      {"ConeTwistJoint",
       {"connectedBody", "anchor", "axis", "swingSpan1", "swingSpan2", "twistSpan"}},
  };
  for (const auto& [name, fields] : types) {
    const TypeInfo* type = ctx.engine().types().Find(name);
    ASSERT_NE(type, nullptr) << name;
    EXPECT_EQ(type->fields.size(), fields.size()) << name;
    for (const char* field : fields) EXPECT_NE(type->Field(field), nullptr) << name << "." << field;
  }
}

// A wall as the game builds it: blocks with narrow gaps on the children of one moving object,
// none of them with a body. They go to Bullet as one object.
GameObject& BuildWall(TestContext& ctx, Journal& journal, const glm::vec3& at) {
  GameObject& wall = Place(ctx, "wall", at);
  Listen(wall, journal);
  for (int row = 0; row < 2; ++row) {
    for (int column = 0; column < 2; ++column) {
      const std::string name = "b" + std::to_string(column) + std::to_string(row);
      GameObject& block = Place(ctx, name, at + glm::vec3(column - 0.5f, row + 0.5f, 0), &wall);
      AddBox(block, {0.996f, 0.996f, 0.3f});
      Listen(block, journal);
    }
  }
  return wall;
}

TEST(Physics, GroupedWallStrikingALimbReportsOneCollisionOnTheStruckBlock) {
  Journal journal;
  TestContext ctx;
  GameObject& limb = Place(ctx, "limb", {0.5f, 0.5f, 0});
  auto* capsule = limb.AddComponent<CapsuleCollider>();
  capsule->set_radius(0.2f);
  capsule->set_height(0.8f);  // within the lower row, clear of the upper one
  Listen(limb, journal);
  GameObject& wall = BuildWall(ctx, journal, {0, 0, 5});
  wall.AddComponent<Pusher>()->velocity = {0, 0, -2};
  ctx.Frames(2);
  EXPECT_EQ(World(ctx).groupCount(), 1u);

  ctx.Run(5.0);  // right through the limb and beyond
  EXPECT_EQ(Count(journal, "limb", "b10"), 1);
  EXPECT_EQ(Count(journal, "b10", "limb"), 1);
  ASSERT_EQ(journal.size(), 2u);  // no other block, and nothing for the wall's own object
  for (const Heard& h : journal) {
    EXPECT_FALSE(h.trigger);
    EXPECT_EQ(h.collision.rigidbody, nullptr);
    ASSERT_FALSE(h.collision.contacts.empty());
    const ContactPoint& c = h.collision.contacts.front();
    EXPECT_EQ(c.thisCollider->gameObject().name(), h.receiver);
    EXPECT_EQ(c.otherCollider, h.collision.collider);
    // On the capsule's face toward the oncoming wall.
    EXPECT_NEAR(c.point.z, 0.2f, 0.05f);
    EXPECT_NEAR(c.point.x, 0.5f, 0.05f);
    EXPECT_GT(glm::dot(h.collision.relativeVelocity, c.normal), 1.f);
  }
  const Heard& atLimb = journal[0].receiver == "limb" ? journal[0] : journal[1];
  EXPECT_LT(atLimb.collision.contacts.front().normal.z, 0.f);  // from the wall toward the limb
}

// Grouping must not change when a pair starts touching: a near miss within the touch distance
// strikes, a wider one does not, for a grouped wall exactly as for a lone block.
struct GrazeCase {
  const char* name;
  bool grouped;
  float gap;
  int strikes;
};

class Graze : public ::testing::TestWithParam<GrazeCase> {};

TEST_P(Graze, StrikesOnlyWithinTheTouchDistance) {
  const GrazeCase& c = GetParam();
  Journal journal;
  TestContext ctx;
  GameObject& ball = Place(ctx, "ball", {1.f + c.gap, 0, 0});
  ball.AddComponent<SphereCollider>();  // radius 0.5
  Listen(ball, journal);
  GameObject& wall = Place(ctx, "wall", {0, 0, 5});
  wall.AddComponent<Pusher>()->velocity = {0, 0, -2};
  GameObject& block = c.grouped ? Place(ctx, "block", {0, 0, 5}, &wall) : wall;
  AddBox(block, {1, 1, 1});
  if (c.grouped) AddBox(Place(ctx, "far", {-4, 0, 5}, &wall), {1, 1, 1});
  ctx.Run(5.0);
  EXPECT_EQ(World(ctx).groupCount(), c.grouped ? 1u : 0u);
  EXPECT_EQ(Count(journal, "ball", block.name()), c.strikes);
}

INSTANTIATE_TEST_SUITE_P(Physics, Graze,
                         ::testing::Values(GrazeCase{"groupedClose", true, 0.003f, 1},
                                           GrazeCase{"loneClose", false, 0.003f, 1},
                                           GrazeCase{"groupedClear", true, 0.008f, 0},
                                           GrazeCase{"loneClear", false, 0.008f, 0}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(Physics, MovingAGroupedColliderOnItsOwnMovesItsShape) {
  Journal journal;
  TestContext ctx;
  GameObject& rack = Place(ctx, "rack", {0, 0, 0});
  AddBox(Place(ctx, "left", {-2, 0, 0}, &rack), {1, 1, 1});
  GameObject& right = Place(ctx, "right", {2, 0, 0}, &rack);
  AddBox(right, {1, 1, 1});
  AddBox(Place(ctx, "back", {0, 0, -3}, &rack), {1, 1, 1});
  GameObject& gate = Place(ctx, "gate", {4, 0, 0});
  AddBox(gate, {0.5f, 0.5f, 0.5f}, true);
  Listen(gate, journal);
  ctx.Frames(2);
  EXPECT_EQ(World(ctx).groupCount(), 1u);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({2, 5, 0}, {0, -1, 0}, hit));
  EXPECT_EQ(hit.collider->gameObject().name(), "right");
  EXPECT_TRUE(journal.empty());

  right.transform().set_localPosition({4, 0, 0});  // into the gate
  ctx.Frames(2);
  EXPECT_FALSE(Physics::Raycast({2, 5, 0}, {0, -1, 0}, hit));
  ASSERT_TRUE(Physics::Raycast({4, 5, 0}, {0, -1, 0}, hit, 1e6f, false));
  EXPECT_EQ(hit.collider->gameObject().name(), "right");
  EXPECT_NEAR(hit.point.y, 0.5f, 1e-3f);
  EXPECT_EQ(Count(journal, "gate", "right"), 1);

  rack.transform().set_position({0, 0, 10});  // the rest still go with their parent
  ctx.Frames(2);
  ASSERT_TRUE(Physics::Raycast({-2, 5, 10}, {0, -1, 0}, hit));
  EXPECT_EQ(hit.collider->gameObject().name(), "left");
  ASSERT_TRUE(Physics::Raycast({0, 5, 7}, {0, -1, 0}, hit));
  EXPECT_EQ(hit.collider->gameObject().name(), "back");
  EXPECT_FALSE(Physics::Raycast({-2, 5, 0}, {0, -1, 0}, hit));
  EXPECT_EQ(journal.size(), 1u);  // it left the gate with its parent, and entered nothing else
}

TEST(Physics, SiblingsThatTouchStillReportIt) {
  Journal journal;
  TestContext ctx;
  GameObject& shelf = Place(ctx, "shelf", {0, 0, 0});
  for (const auto& [name, x] : {std::pair{"a", 0.f}, {"b", 0.9f}, {"c", 3.f}}) {
    GameObject& o = Place(ctx, name, {x, 0, 0}, &shelf);
    AddBox(o, {1, 1, 1});
    Listen(o, journal);
  }
  ctx.Run(0.5);
  EXPECT_EQ(Count(journal, "a", "b"), 1);
  EXPECT_EQ(Count(journal, "b", "a"), 1);
  EXPECT_EQ(journal.size(), 2u);
}

// The game's targets: triggers on the wall's children, apart from its blocks.
TEST(Physics, GroupedTriggersEnterOncePerPassEachAndKeepStillOverlapsQuiet) {
  Journal journal;
  TestContext ctx;
  GameObject& hand = Place(ctx, "hand", {0, 0, 0});
  hand.AddComponent<SphereCollider>()->set_radius(0.1f);
  Listen(hand, journal);
  GameObject& wall = Place(ctx, "wall", {0, 0, 5});
  wall.AddComponent<Pusher>()->velocity = {0, 0, -3};
  for (float x : {-0.75f, 0.75f}) {
    AddBox(Place(ctx, x < 0 ? "left" : "right", {x, 0, 5}, &wall), {1, 1, 0.3f});
  }
  for (const auto& [name, y] : {std::pair{"ring", 0.f}, {"high", 3.f}}) {
    GameObject& target = Place(ctx, name, {0, y, 5}, &wall);
    auto* sphere = target.AddComponent<SphereCollider>();
    sphere->set_radius(0.3f);  // the ring overlaps both blocks beside it
    sphere->set_isTrigger(true);
    Listen(target, journal);
  }
  ctx.Frames(2);
  EXPECT_EQ(World(ctx).groupCount(), 2u);
  EXPECT_EQ(Count(journal, "ring", "left"), 1);
  EXPECT_EQ(Count(journal, "ring", "right"), 1);

  ctx.Run(4.0);
  EXPECT_EQ(Count(journal, "ring", "left"), 1);  // still where they were, all the way
  EXPECT_EQ(Count(journal, "ring", "right"), 1);
  EXPECT_EQ(Count(journal, "ring", "hand"), 1);
  EXPECT_EQ(Count(journal, "hand", "ring"), 1);
  EXPECT_EQ(Count(journal, "high", "hand"), 0);
  for (const Heard& h : journal) EXPECT_TRUE(h.trigger);
}

// Pairs held still against one transform are not looked at again; a move seen first by a ray
// query between steps must still count for the next step.
TEST(Physics, AMoveSeenByARayBetweenStepsStillCountsForTheNextStep) {
  Journal journal;
  TestContext ctx;
  GameObject& wall = Place(ctx, "wall", {0, 0, 0});
  for (float x : {-0.75f, 0.75f}) {
    AddBox(Place(ctx, x < 0 ? "left" : "right", {x, 0, 0}, &wall), {1, 1, 0.3f});
  }
  GameObject& ring = Place(ctx, "ring", {0, 0, 0}, &wall);
  auto* sphere = ring.AddComponent<SphereCollider>();
  sphere->set_radius(0.3f);
  sphere->set_isTrigger(true);
  Listen(ring, journal);
  ctx.Frames(2);
  ASSERT_EQ(Count(journal, "ring", "left"), 1);

  RaycastHit hit;
  auto moveRing = [&](const glm::vec3& local) {
    ring.transform().set_localPosition(local);
    Physics::Raycast({5, 5, 5}, {0, 1, 0}, hit);  // sees the move before any step does
    ctx.Frames(3);
  };
  moveRing({0.01f, 0, 0});  // still in the blocks
  EXPECT_EQ(Count(journal, "ring", "left"), 1);
  moveRing({0, 0.72f, 0});  // just clear of their top corners
  moveRing({0, 0, 0});
  EXPECT_EQ(Count(journal, "ring", "left"), 2);
  EXPECT_EQ(Count(journal, "ring", "right"), 2);
}

}  // namespace
}  // namespace engine
