/*
 * Tests the solver as a component on a real object hierarchy, where joint positions have to be
 * turned into bone rotations. An Arm builds shoulder, elbow and hand with the solver on the hand,
 * then a test places the target, runs frames and measures the bones in world space. Beyond
 * reaching the target, the tests cover when in the frame the solver runs, what it does without a
 * target or with an unusable chain length, and loading its fields from a template.
 */
#include <gtest/gtest.h>

#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "TempAssets.h"
#include "TestContext.h"
#include "platform/animation/FabrikSolver.h"
#include "platform/assets/AssetStore.h"
#include "platform/assets/Objects.h"
#include "platform/assets/Template.h"
#include "platform/objects/EngineConfig.h"

namespace engine {
namespace {

using testing::TempAssets;
using testing::TestContext;

// Float error of turning bones, on top of the solver's own tolerance.
constexpr float kSlack = 1e-4f;

// Shoulder at the origin, a slightly bent elbow, the hand at (2, 0, 0); bones about 1.044 long.
struct Arm {
  // The objects belong to the context's scene, so an Arm must not be used after its context is
  // gone. A given parent adds a level above the shoulder.
  explicit Arm(TestContext& ctx, GameObject* parent = nullptr)
      : shoulder(ctx.Create("Shoulder", parent)),
        elbow(ctx.Create("Elbow", &shoulder)),
        hand(ctx.Create("Hand", &elbow)),
        target(ctx.Create("Target").transform()) {
    elbow.transform().set_localPosition({1, -0.3f, 0});
    hand.transform().set_localPosition({1, 0.3f, 0});
    solver = hand.AddComponent<FabrikSolver>();
    solver->target = &target;
  }
  glm::vec3 at(GameObject& bone) const { return bone.transform().position(); }
  float upper() const { return glm::distance(at(shoulder), at(elbow)); }
  float lower() const { return glm::distance(at(elbow), at(hand)); }

  // Members are initialised in this order, whatever the constructor's list says, and each bone
  // needs the one before it as its parent, so the order must stay.
  GameObject& shoulder;
  GameObject& elbow;
  GameObject& hand;
  Transform& target;
  FabrikSolver* solver = nullptr;
};

// sqrt(1.09), about 1.044, which gives the whole arm a reach of about 2.088.
const float kBone = glm::length(glm::vec3(1, 0.3f, 0));

TEST(FabrikSolver, ReachesAReachableTargetAndKeepsBoneLengths) {
  // The farthest goal is about 1.91 from the shoulder, within reach, so the first frame already
  // has to bring the hand there.
  for (glm::vec3 goal : {glm::vec3(1.2f, 1.f, 0.5f), glm::vec3(0.5f, -1.2f, 0.3f),
                         glm::vec3(-0.8f, 0.4f, 1.1f), glm::vec3(1.9f, 0.2f, 0.f)}) {
    SCOPED_TRACE(::testing::Message() << goal.x << ", " << goal.y << ", " << goal.z);
    TestContext ctx;
    Arm arm(ctx);
    arm.target.set_position(goal);
    ctx.Frames(1);
    EXPECT_LE(glm::distance(arm.at(arm.hand), goal), arm.solver->tolerance + kSlack);
    EXPECT_NEAR(arm.upper(), kBone, kSlack);
    EXPECT_NEAR(arm.lower(), kBone, kSlack);
    EXPECT_EQ(arm.at(arm.shoulder), glm::vec3(0.f));
    // Bones turn; they are never moved along.
    EXPECT_EQ(arm.hand.transform().localPosition(), glm::vec3(1, 0.3f, 0));

    ctx.Frames(30);  // solving again and again does not drift
    EXPECT_LE(glm::distance(arm.at(arm.hand), goal), arm.solver->tolerance + kSlack);
    EXPECT_NEAR(arm.upper(), kBone, kSlack);
    EXPECT_NEAR(arm.lower(), kBone, kSlack);
  }
}

TEST(FabrikSolver, AnUnreachableTargetLaysTheChainStraightTowardIt) {
  TestContext ctx;
  Arm arm(ctx);
  // 10 units away, far past the reach of about 2.088. The elbow must end one bone length and the
  // hand two along (0.6, 0.8, 0).
  const glm::vec3 goal(6.f, 8.f, 0.f);
  arm.target.set_position(goal);
  ctx.Frames(1);
  const glm::vec3 dir = glm::normalize(goal);
  EXPECT_LE(glm::distance(arm.at(arm.elbow), dir * kBone), kSlack);
  EXPECT_LE(glm::distance(arm.at(arm.hand), dir * (2 * kBone)), kSlack);
}

// Moves the target every Update; the solver, running after Update, must catch it that frame.
class Mover : public Component {
 public:
  Transform* target = nullptr;
  float x = 1.9f;
  void Update() override {
    x -= 0.05f;
    target->set_position({x, 0.5f, 0.f});
  }
};

TEST(FabrikSolver, CatchesATargetMovedEarlierInTheSameFrame) {
  TestContext ctx;
  // The solver is created before the Mover, so catching up cannot come from creation order; it has
  // to run after the Update step. Otherwise the hand would trail the target by its 0.05 step. The
  // five positions, x from 1.85 down to 1.65, all stay within reach.
  Arm arm(ctx);
  auto& mover = ctx.Add<Mover>("Driver");
  mover.target = &arm.target;
  for (int i = 0; i < 5; ++i) {
    ctx.Frames(1);
    EXPECT_LE(glm::distance(arm.at(arm.hand), arm.target.position()),
              arm.solver->tolerance + kSlack);
  }
}

TEST(FabrikSolver, ADisabledSolverOrOneWithoutATargetLeavesThePose) {
  for (bool disable : {true, false}) {
    SCOPED_TRACE(disable ? "disabled" : "no target");
    TestContext ctx;
    Arm arm(ctx);
    arm.target.set_position({0.5f, 1.f, 0.f});
    if (disable) {
      arm.solver->set_enabled(false);
    } else {
      arm.solver->target = {};
    }
    ctx.Frames(3);
    // Exact comparisons show that no rotation is written at all. The empty log below also makes a
    // missing target an ordinary state, not something to warn about.
    EXPECT_EQ(arm.shoulder.transform().localRotation(), glm::quat(1, 0, 0, 0));
    EXPECT_EQ(arm.elbow.transform().localRotation(), glm::quat(1, 0, 0, 0));
    EXPECT_EQ(arm.at(arm.hand), glm::vec3(2, 0, 0));
    EXPECT_TRUE(ctx.log().lines().empty());
  }
}

TEST(FabrikSolver, ATargetDestroyedMidGameStopsTheSolving) {
  TestContext ctx;
  Arm arm(ctx);
  arm.target.set_position({0.5f, 1.f, 0.f});
  ctx.Frames(1);
  // Copied before the target goes away. The solver's own reference empties on destruction, but
  // arm.target is a plain reference and must not be read afterwards.
  const glm::vec3 reached = arm.at(arm.hand);
  Destroy(&arm.target.gameObject());
  ctx.Frames(2);
  EXPECT_EQ(arm.at(arm.hand), reached);
}

TEST(FabrikSolver, AChainLongerThanTheHierarchyIsClampedWithOneWarning) {
  TestContext ctx;
  Arm arm(ctx);
  // The length counts bones, not joints. The hierarchy offers three joints and so two bones, and
  // the clamped chain must still reach the target. Three frames with one warning show that it is
  // not repeated each frame.
  arm.solver->chainLength = 5;
  arm.target.set_position({0.5f, 1.f, 0.f});
  ctx.Frames(3);
  EXPECT_EQ(arm.solver->chain().jointCount(), 3);
  EXPECT_LE(glm::distance(arm.at(arm.hand), arm.target.position()), arm.solver->tolerance + kSlack);
  EXPECT_EQ(ctx.log().Count(LogLevel::Warning, "\"Shoulder/Elbow/Hand\": chain length 5"), 1);
}

TEST(FabrikSolver, AChainLengthBelowOneSolvesNothingAndWarnsOnce) {
  TestContext ctx;
  Arm arm(ctx);
  arm.solver->chainLength = 0;
  arm.target.set_position({0.5f, 1.f, 0.f});
  // Several frames run so that a warning repeated on each solve would be counted more than once.
  ctx.Frames(3);
  EXPECT_EQ(arm.at(arm.hand), glm::vec3(2, 0, 0));
  EXPECT_EQ(ctx.log().Count(LogLevel::Warning, "chain length 0"), 1);
}

TEST(FabrikSolver, ChangingTheChainLengthRefitsFromTheCurrentPose) {
  TestContext ctx;
  GameObject& torso = ctx.Create("Torso");
  // The torso at y = -1 and the shoulder's local y of 1 cancel out, so the arm keeps its usual
  // world positions. The extra parent also shows that a chain of two bones stops at the shoulder.
  torso.transform().set_position({0, -1, 0});
  Arm arm(ctx, &torso);
  arm.shoulder.transform().set_localPosition({0, 1, 0});
  arm.solver->chainLength = 1;  // elbow and hand only
  // About 2.39 from the elbow at (1, -0.3, 0), beyond its single bone of about 1.044, so the
  // forearm just turns toward the target while the shoulder stays unturned.
  arm.target.set_position({3.f, 1.f, 0.f});
  ctx.Frames(1);
  EXPECT_EQ(arm.solver->chain().jointCount(), 2);
  EXPECT_EQ(arm.shoulder.transform().localRotation(), glm::quat(1, 0, 0, 0));
  EXPECT_NE(arm.elbow.transform().localRotation(), glm::quat(1, 0, 0, 0));

  // Recorded before the length changes, because the next frame must take these world positions as
  // the new rest pose first and solve afterwards.
  const std::vector<glm::vec3> pose = {arm.at(arm.shoulder), arm.at(arm.elbow), arm.at(arm.hand)};
  arm.solver->chainLength = 2;
  // About 1.62 from the elbow but only 1.59 from the shoulder, so it can be reached only if both
  // bones take part.
  const glm::vec3 goal(0.9f, 1.3f, 0.2f);  // out of the elbow's reach alone
  arm.target.set_position(goal);
  ctx.Frames(1);
  ASSERT_EQ(arm.solver->chain().jointCount(), 3);
  for (size_t i = 0; i < pose.size(); ++i) {
    EXPECT_LE(glm::distance(arm.solver->chain().restPose()[i], pose[i]), 1e-5f) << i;
  }
  EXPECT_LE(glm::distance(arm.at(arm.hand), goal), arm.solver->tolerance + kSlack);
  EXPECT_NEAR(arm.upper(), kBone, kSlack);
  EXPECT_NEAR(arm.lower(), kBone, kSlack);
}

TEST(FabrikSolver, APoleBendsTheElbowTowardItsSide) {
  for (float side : {1.f, -1.f}) {
    SCOPED_TRACE(side);
    TestContext ctx;
    Arm arm(ctx);
    GameObject& pole = ctx.Create("Pole");
    pole.transform().set_position({0.75f, 0.f, 2.f * side});
    arm.solver->pole = &pole.transform();
    const glm::vec3 goal(1.5f, 0.f, 0.f);
    arm.target.set_position(goal);
    ctx.Frames(1);
    // With two bones of 1.044 and a base of 1.5, the elbow stands sqrt(1.09 - 0.5625), about 0.73,
    // off the line. Multiplying by side lets one check serve both poles.
    EXPECT_GT(arm.at(arm.elbow).z * side, 0.5f);
    EXPECT_LE(glm::distance(arm.at(arm.hand), goal), arm.solver->tolerance + kSlack);
    EXPECT_NEAR(arm.upper(), kBone, kSlack);
  }
}

TEST(FabrikSolver, TemplatesSetItsFields) {
  TempAssets assets;
  // References such as "#Target:Transform" name an object and one of its components. The checks
  // below confirm that they resolve to the objects of this instance, and that the numbers arrive
  // unchanged.
  assets.Write("Prefabs/Arm", R"({"name": "Rig", "children": [
      {"name": "Target", "transform": {"position": [0.5, 1, 0]}},
      {"name": "Pole", "transform": {"position": [1, 0, 2]}},
      {"name": "Shoulder", "children": [
        {"name": "Elbow", "transform": {"position": [1, -0.3, 0]}, "children": [
          {"name": "Hand", "transform": {"position": [1, 0.3, 0]}, "components": [
            {"type": "FabrikSolver", "target": "#Target:Transform", "pole": "#Pole:Transform",
             "chainLength": 2, "iterations": 20, "tolerance": 0.0005,
             "snapBackStrength": 0.5}]}]}]}]})");
  EngineConfig config = TestContext::DefaultConfig();
  // Set before the context is built, as the context takes its assets directory from the config.
  config.assetsDir = assets.dir();
  TestContext ctx(config);
  auto tpl = ctx.engine().Get<engine::AssetStore>().LoadTemplate("Prefabs/Arm");
  ASSERT_TRUE(tpl) << ctx.log().lines().back().text;
  GameObject* rig = Instantiate(*tpl);
  ASSERT_NE(rig, nullptr);
  auto* solver = rig->Find("Shoulder/Elbow/Hand")->GetComponent<FabrikSolver>();
  ASSERT_NE(solver, nullptr);
  EXPECT_EQ(solver->target.get(), &rig->Find("Target")->transform());
  EXPECT_EQ(solver->pole.get(), &rig->Find("Pole")->transform());
  EXPECT_EQ(solver->iterations, 20);
  EXPECT_FLOAT_EQ(solver->tolerance, 0.0005f);
  EXPECT_FLOAT_EQ(solver->snapBackStrength, 0.5f);
  ctx.Frames(1);
  // Uses the template's own tolerance. The target is about 1.12 from the shoulder, so one frame
  // must be enough to reach it.
  EXPECT_LE(glm::distance(solver->transform().position(), glm::vec3(0.5f, 1, 0)), 0.0005f + kSlack);
}

}  // namespace
}  // namespace engine
