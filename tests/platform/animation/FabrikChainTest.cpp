/*
 * Exercises the chain solver as plain geometry, with no scene or engine. Fit records bone lengths
 * and a rest pose from a list of joints, and Solve then rewrites a caller's joint list in place
 * and returns how far the end is left from the target. Most tests fit a pose, solve from the same
 * or another pose, and check that the root stayed put, the lengths survived and nothing became
 * NaN. RotationBetween, which turns one direction onto another, is tested at the end with its
 * degenerate inputs.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/animation/FabrikChain.h"

namespace engine {
namespace {

// Three unit bones straight up from the origin.
std::vector<glm::vec3> UprightChain() {
  return {{0, 0, 0}, {0, 1, 0}, {0, 2, 0}, {0, 3, 0}};
}

// Catches NaN as well as infinity, which are the usual result of normalising a zero-length vector.
bool AllFinite(const std::vector<glm::vec3>& joints) {
  for (const glm::vec3& j : joints) {
    if (!std::isfinite(j.x) || !std::isfinite(j.y) || !std::isfinite(j.z)) {
      return false;
    }
  }
  return true;
}

// Bone i - 1 joins joints i - 1 and i, so there is one length fewer than there are joints. The
// size check comes first to keep the indexing in range, and a failing ASSERT here leaves only this
// helper, not the calling test.
void ExpectLengthsKept(const FabrikChain& chain, const std::vector<glm::vec3>& joints) {
  ASSERT_EQ(static_cast<int>(joints.size()), chain.jointCount());
  for (size_t i = 1; i < joints.size(); ++i) {
    EXPECT_NEAR(glm::distance(joints[i - 1], joints[i]), chain.boneLengths()[i - 1], 1e-4f)
        << "bone " << i - 1;
  }
}

void ExpectVecNear(const glm::vec3& a, const glm::vec3& b, float eps) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

// The bones measure 2, 3 and 0, which add up to 5. Two joints at the same place are accepted and
// keep a bone of length zero, not dropped.
TEST(FabrikChainTest, FitStoresLengthsAndRestPose) {
  const std::vector<glm::vec3> joints = {{0, 0, 0}, {0, 2, 0}, {3, 2, 0}, {3, 2, 0}};
  FabrikChain chain;
  chain.Fit(joints);
  EXPECT_EQ(chain.jointCount(), 4);
  EXPECT_EQ(chain.boneLengths(), (std::vector<float>{2.f, 3.f, 0.f}));
  EXPECT_FLOAT_EQ(chain.totalLength(), 5.f);
  EXPECT_EQ(chain.restPose(), joints);
}

TEST(FabrikChainTest, TooFewJointsLeaveAnEmptyChainThatMovesNothing) {
  FabrikChain chain;
  chain.Fit(UprightChain());
  const std::vector<glm::vec3> one = {{1, 2, 3}};
  // Fitting again replaces the earlier chain even when the new input is too short, so nothing of
  // the upright chain may linger.
  chain.Fit(one);
  EXPECT_EQ(chain.jointCount(), 0);
  EXPECT_FLOAT_EQ(chain.totalLength(), 0.f);

  std::vector<glm::vec3> joints = {{0, 0, 0}, {0, 1, 0}};
  // With an empty chain Solve still reports the distance from the last joint, (0, 1, 0) to (0, 1,
  // 1), which is 1, and leaves the joints alone.
  EXPECT_FLOAT_EQ(chain.Solve(joints, {0, 1, 1}, nullptr, {}), 1.f);
  EXPECT_EQ(joints, (std::vector<glm::vec3>{{0, 0, 0}, {0, 1, 0}}));
}

TEST(FabrikChainTest, MismatchedJointCountIsLeftAlone) {
  FabrikChain chain;
  chain.Fit(UprightChain());
  std::vector<glm::vec3> joints = {{0, 0, 0}, {0, 1, 0}, {0, 2, 0}};
  // Three joints are passed to a chain fitted with four. Nothing moves, and the result is the
  // plain distance from (0, 2, 0) to the target, 2.
  EXPECT_FLOAT_EQ(chain.Solve(joints, {0, 2, 2}, nullptr, {}), 2.f);
  EXPECT_EQ(joints, (std::vector<glm::vec3>{{0, 0, 0}, {0, 1, 0}, {0, 2, 0}}));
}

// snapBack sets where a solve starts: 0 keeps the current pose, 1 returns to the rest pose, and
// values between blend the two.
struct ReachCase {
  glm::vec3 target;
  float snapBack;
};

class FabrikReachTest : public ::testing::TestWithParam<ReachCase> {};

TEST_P(FabrikReachTest, MeetsTargetWithinToleranceAndKeepsLengths) {
  // Slightly bent so the solver has a plane to fold in.
  const std::vector<glm::vec3> rest = {{0, 0, 0}, {0.1f, 1, 0}, {0.2f, 2, 0.1f}, {0.2f, 3, 0}};
  FabrikChain chain;
  chain.Fit(rest);
  // A straight line of unit bones, slightly shorter than the fitted ones (the first is sqrt(1.01),
  // about 1.005). The solver has to bring back the fitted lengths as well as reach the target.
  std::vector<glm::vec3> joints = {{0, 0, 0}, {0.6f, 0.8f, 0}, {1.2f, 1.6f, 0}, {1.8f, 2.4f, 0}};
  FabrikSettings settings;
  settings.iterations = 50;
  settings.snapBackStrength = GetParam().snapBack;

  const float dist = chain.Solve(joints, GetParam().target, nullptr, settings);

  EXPECT_LE(dist, settings.tolerance);
  EXPECT_FLOAT_EQ(dist, glm::distance(joints.back(), GetParam().target));
  // Compared exactly, since the root is meant to be pinned and not merely to come back close to
  // its place.
  EXPECT_EQ(joints[0], glm::vec3(0, 0, 0));
  ExpectLengthsKept(chain, joints);
}

// The targets lie between about 0.52 and 2.69 from the root, inside the chain's total of about
// 3.02, so each can be reached.
INSTANTIATE_TEST_SUITE_P(Targets, FabrikReachTest,
                         ::testing::Values(ReachCase{{1, 1, 0}, 1.f}, ReachCase{{0, 2, 1}, 1.f},
                                           ReachCase{{-1.5f, 0.5f, 0.5f}, 1.f},
                                           ReachCase{{0.5f, -1, 1}, 0.f},
                                           ReachCase{{2, 1.5f, -1}, 0.5f},
                                           ReachCase{{0.3f, 0.3f, 0.3f}, 0.f}));

TEST(FabrikChainTest, UnreachableTargetLaysTheChainStraight) {
  FabrikChain chain;
  chain.Fit(UprightChain());
  const glm::vec3 root(1, -1, 2);
  std::vector<glm::vec3> joints = {root, root + glm::vec3(0, 1, 0), root + glm::vec3(1, 1, 0),
                                   root + glm::vec3(1, 1, 1)};
  // The offset (6, 8, 0) has length 10, so the gap left over is 10 - 3 = 7. With unit bones, joint
  // i must land exactly i units along (0.6, 0.8, 0).
  const glm::vec3 target = root + glm::vec3(6, 8, 0);  // 10 away, chain is 3 long
  const glm::vec3 dir(0.6f, 0.8f, 0);

  const float dist = chain.Solve(joints, target, nullptr, {});

  EXPECT_NEAR(dist, 7.f, 1e-4f);
  for (size_t i = 0; i < joints.size(); ++i) {
    ExpectVecNear(joints[i], root + dir * static_cast<float>(i), 1e-5f);
  }
  ExpectVecNear(joints.back(), root + dir * chain.totalLength(), 1e-5f);
}

// With the target on the root, the direction from root to target has no length, and the pole has
// no line to bend around. The end need not arrive; what counts is finite joints, a fixed root and
// unchanged lengths.
TEST(FabrikChainTest, TargetAtRootStaysFinite) {
  FabrikChain chain;
  chain.Fit(UprightChain());
  std::vector<glm::vec3> joints = UprightChain();
  const glm::vec3 pole(0, 1, 5);

  const float dist = chain.Solve(joints, {0, 0, 0}, &pole, {});

  EXPECT_TRUE(std::isfinite(dist));
  EXPECT_TRUE(AllFinite(joints));
  EXPECT_EQ(joints[0], glm::vec3(0, 0, 0));
  ExpectLengthsKept(chain, joints);
}

TEST(FabrikChainTest, ZeroLengthBonesStayFinite) {
  // Joints 0 and 1 coincide, and so do 2 and 3, giving lengths 0, 1, 0 and about 1.005. The
  // targets cover a reachable point, the root itself and a point out of reach, so a division by a
  // zero length would show up on any of those paths.
  const std::vector<glm::vec3> rest = {{0, 0, 0}, {0, 0, 0}, {0, 1, 0}, {0, 1, 0}, {0.1f, 2, 0}};
  FabrikChain chain;
  chain.Fit(rest);
  for (const glm::vec3& target : {glm::vec3(1, 1, 0), glm::vec3(0, 0, 0), glm::vec3(9, 0, 0)}) {
    std::vector<glm::vec3> joints = rest;
    const float dist = chain.Solve(joints, target, nullptr, {});
    EXPECT_TRUE(std::isfinite(dist));
    EXPECT_TRUE(AllFinite(joints));
    ExpectLengthsKept(chain, joints);
  }
}

TEST(FabrikChainTest, ChainOfCoincidentJointsCollapsesOntoTheRoot) {
  const std::vector<glm::vec3> rest(3, glm::vec3(2, 2, 2));
  FabrikChain chain;
  chain.Fit(rest);
  EXPECT_FLOAT_EQ(chain.totalLength(), 0.f);
  for (const glm::vec3& target : {glm::vec3(2, 2, 2), glm::vec3(2, 5, 2)}) {
    // The joints passed in are spread out although the fitted lengths are all zero. They must fold
    // onto the first joint exactly, which leaves distances of 0 and 3 for the two targets.
    std::vector<glm::vec3> joints = {{2, 2, 2}, {3, 3, 3}, {4, 4, 4}};
    const float dist = chain.Solve(joints, target, nullptr, {});
    EXPECT_FLOAT_EQ(dist, glm::distance(glm::vec3(2, 2, 2), target));
    EXPECT_EQ(joints, rest);
  }
}

struct PoleCase {
  glm::vec3 pole;
  glm::vec3 side;  // the direction, off the root-end line, the middle joint must end up on
};

class FabrikPoleTest : public ::testing::TestWithParam<PoleCase> {};

// The target is 1.2 from the root and the bones measure 1 and about 1.04, so the elbow must sit
// about 0.82 off the root-target line. That is why 0.5 is a fair threshold for the side check.
TEST_P(FabrikPoleTest, BendsTheMiddleJointTowardThePole) {
  // Two unit bones bent a little toward +X; the target pulls the end in so the elbow bends.
  const std::vector<glm::vec3> rest = {{0, 0, 0}, {0.2f, std::sqrt(0.96f), 0}, {0, 2, 0}};
  FabrikChain chain;
  chain.Fit(rest);
  std::vector<glm::vec3> joints = rest;
  const glm::vec3 target(0, 1.2f, 0);
  FabrikSettings settings;
  settings.iterations = 50;

  const float dist = chain.Solve(joints, target, &GetParam().pole, settings);

  EXPECT_LE(dist, settings.tolerance);
  ExpectLengthsKept(chain, joints);
  // The elbow leaves the +X side for the pole's side of the root-target line.
  EXPECT_GT(glm::dot(joints[1], GetParam().side), 0.5f);
  // Root, elbow, end and pole share one plane.
  const float volume =
      glm::dot(glm::cross(joints[1] - joints[0], joints[2] - joints[0]), GetParam().pole);
  // The root is at the origin, so the pole itself serves as the third edge. The triple product is
  // the volume the three edges span, and it vanishes when they share a plane.
  EXPECT_NEAR(volume, 0.f, 1e-3f);
}

// Only the part of a pole across the Y axis matters, as the root-target line runs along Y. The
// poles with negative X need the elbow to cross over from the +X side where it starts.
INSTANTIATE_TEST_SUITE_P(
    Poles, FabrikPoleTest,
    ::testing::Values(PoleCase{{0, 1, 5}, {0, 0, 1}}, PoleCase{{0, 1, -5}, {0, 0, -1}},
                      PoleCase{{-5, 3, 0}, {-1, 0, 0}},
                      PoleCase{{-3, 1, 3}, glm::normalize(glm::vec3(-1, 0, 1))}));

// The rest pose and the target all have z = 0, so without a pole nothing should push the elbow out
// of that plane or over to the other side.
TEST(FabrikChainTest, WithoutPoleTheElbowStaysInItsOwnPlane) {
  const std::vector<glm::vec3> rest = {{0, 0, 0}, {0.2f, std::sqrt(0.96f), 0}, {0, 2, 0}};
  FabrikChain chain;
  chain.Fit(rest);
  std::vector<glm::vec3> joints = rest;
  chain.Solve(joints, {0, 1.2f, 0}, nullptr, {});
  EXPECT_GT(joints[1].x, 0.5f);
  EXPECT_NEAR(joints[1].z, 0.f, 1e-5f);
}

TEST(FabrikChainTest, SnapBackChoosesTheStartingPose) {
  FabrikChain chain;
  chain.Fit(UprightChain());
  const glm::vec3 root(5, 0, 0);
  // Same bone lengths as the rest pose, laid along +X from a moved root.
  const std::vector<glm::vec3> current = {root, root + glm::vec3(1, 0, 0),
                                          root + glm::vec3(2, 0, 0), root + glm::vec3(3, 0, 0)};
  FabrikSettings settings;
  settings.iterations = 0;  // no reaching passes: the result is the starting pose
  // One unit away, well within the length of 3, which avoids the out-of-reach case that would lay
  // the chain straight toward the target.
  const glm::vec3 target = root + glm::vec3(0, 0, 1);

  std::vector<glm::vec3> kept = current;
  settings.snapBackStrength = 0.f;
  chain.Solve(kept, target, nullptr, settings);

  std::vector<glm::vec3> snapped = current;
  settings.snapBackStrength = 1.f;
  chain.Solve(snapped, target, nullptr, settings);

  for (size_t i = 0; i < current.size(); ++i) {
    ExpectVecNear(kept[i], current[i], 1e-5f);
    // The rest pose is carried over to the current root: the fitted chain started at the origin,
    // but the snapped one must start at (5, 0, 0).
    ExpectVecNear(snapped[i], root + UprightChain()[i], 1e-5f);
  }
  EXPECT_GT(glm::distance(kept.back(), snapped.back()), 1.f);

  // A partial blend shortens bones on the way; the start pose still has the fitted lengths.
  std::vector<glm::vec3> half = current;
  // Halfway between the bone directions (1, 0, 0) and (0, 1, 0) is (0.5, 0.5, 0), only about 0.71
  // long, so the lengths have to be restored after blending.
  settings.snapBackStrength = 0.5f;
  chain.Solve(half, target, nullptr, settings);
  ExpectLengthsKept(chain, half);
  EXPECT_GT(half.back().x, root.x + 0.5f);
  EXPECT_GT(half.back().y, 0.5f);
}

TEST(FabrikChainTest, FullSnapBackMakesTheSolveIndependentOfTheCurrentPose) {
  const std::vector<glm::vec3> rest = {{0, 0, 0}, {0.1f, 1, 0}, {0.2f, 2, 0.1f}, {0.2f, 3, 0}};
  FabrikChain chain;
  chain.Fit(rest);
  const std::vector<glm::vec3> poseA = {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {1, 1, 1}};
  const std::vector<glm::vec3> poseB = {{0, 0, 0}, {0, 0, -1}, {-1, 0, -1}, {-1, -1, -1}};
  const glm::vec3 target(1, 1.5f, 0.5f);

  // Takes the joints by value, so both poses can be solved again with another strength.
  auto solveFrom = [&](std::vector<glm::vec3> joints, float snap) {
    FabrikSettings settings;
    settings.snapBackStrength = snap;
    chain.Solve(joints, target, nullptr, settings);
    return joints;
  };

  const auto a1 = solveFrom(poseA, 1.f), b1 = solveFrom(poseB, 1.f);
  for (size_t i = 0; i < rest.size(); ++i) {
    ExpectVecNear(a1[i], b1[i], 1e-6f);
  }
  // The counterpart with no snap back: here the two starting poses must lead to different elbows,
  // which shows that the equality above comes from the setting and not from the target alone.
  const auto a0 = solveFrom(poseA, 0.f), b0 = solveFrom(poseB, 0.f);
  EXPECT_GT(glm::distance(a0[1], b0[1]), 0.1f);
}

struct RotationCase {
  glm::vec3 from;
  glm::vec3 to;
};

class RotationBetweenTest : public ::testing::TestWithParam<RotationCase> {};

// The inputs need not be unit vectors, so the test normalises them before comparing. A turn with
// extra twist about the target direction would still carry one onto the other, which is why the
// axis is checked too.
TEST_P(RotationBetweenTest, CarriesFromOntoTo) {
  const glm::quat q = RotationBetween(GetParam().from, GetParam().to);
  EXPECT_NEAR(glm::length(q), 1.f, 1e-5f);
  const glm::vec3 f = glm::normalize(GetParam().from);
  const glm::vec3 t = glm::normalize(GetParam().to);
  ExpectVecNear(q * f, t, 1e-5f);
  // A minimal turn leaves the axis perpendicular to both ends unmoved.
  const glm::vec3 axis = glm::cross(f, t);
  // For unit vectors the cross product's length is the sine of the angle. For parallel, opposite
  // or nearly opposite pairs it is too small to give a dependable axis, so the check is skipped.
  if (glm::length(axis) > 1e-3f) {
    ExpectVecNear(q * axis, axis, 1e-5f);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Directions, RotationBetweenTest,
    ::testing::Values(RotationCase{{1, 0, 0}, {0, 1, 0}}, RotationCase{{0, 1, 0}, {1, 0, 0}},
                      RotationCase{{0, 0, 1}, {0, 0, 1}}, RotationCase{{2, 0, 0}, {0, 0, 3}},
                      RotationCase{{1, 2, 3}, {-3, 0.5f, 2}}, RotationCase{{1, 0, 0}, {-1, 0, 0}},
                      RotationCase{{0, 1, 0}, {0, -1, 0}}, RotationCase{{0, 0, 1}, {0, 0, -4}},
                      RotationCase{{1, 1, 1}, {-1, -1, -1}},
                      RotationCase{{0, 1, 0}, {1e-4f, -1, 0}}));

TEST(RotationBetweenTest, OppositeVectorsTurnHalfwayAboutAPerpendicular) {
  for (const glm::vec3& v :
       {glm::vec3(1, 0, 0), glm::vec3(0, 1, 0), glm::vec3(0, 0, 1), glm::vec3(0.3f, -2, 5)}) {
    const glm::quat q = RotationBetween(v, -v);
    // For a half turn w is the cosine of 90 degrees, which is 0, and x, y, z hold the axis.
    // Opposite vectors have a zero cross product, so some perpendicular has to be chosen another
    // way.
    EXPECT_NEAR(q.w, 0.f, 1e-5f) << "half turn";
    EXPECT_NEAR(glm::dot(glm::vec3(q.x, q.y, q.z), glm::normalize(v)), 0.f, 1e-5f);
  }
}

// A zero vector has no direction to turn from or to, so the answer is no rotation. The glm
// constructor takes w first, which makes (1, 0, 0, 0) the identity.
TEST(RotationBetweenTest, ZeroVectorsGiveIdentity) {
  for (const RotationCase& c :
       {RotationCase{{0, 0, 0}, {0, 1, 0}}, RotationCase{{1, 0, 0}, {0, 0, 0}},
        RotationCase{{0, 0, 0}, {0, 0, 0}}}) {
    const glm::quat q = RotationBetween(c.from, c.to);
    EXPECT_EQ(q, glm::quat(1, 0, 0, 0));
  }
}

}  // namespace
}  // namespace engine
