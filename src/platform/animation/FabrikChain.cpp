/*
 * Bends a chain of joint positions until its last joint reaches a target, while its first stays
 * put and the bones keep their fitted lengths. Fit runs first and records the rest pose and
 * lengths that Solve and its helpers only read. Solve blends toward the rest pose, restores the
 * lengths, then either lays the chain straight toward a target out of reach or repeats backward
 * and forward passes, and last swings the inner joints toward the pole. RotationBetween stands
 * apart and turns a change of direction into a quaternion.
 */
#include "platform/animation/FabrikChain.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>
#include <limits>

namespace engine {
namespace {

constexpr float kTinyLengthSquared = 1e-12f;

glm::vec3 DirectionOr(const glm::vec3& v, const glm::vec3& fallback) {
  const float len2 = glm::dot(v, v);
  return len2 > kTinyLengthSquared ? v / std::sqrt(len2) : fallback;
}

}  // namespace

void FabrikChain::Fit(std::span<const glm::vec3> jointsRootFirst) {
  rest_.clear();
  lengths_.clear();
  totalLength_ = 0.f;
  if (jointsRootFirst.size() < 2) {
    return;
  }
  rest_.assign(jointsRootFirst.begin(), jointsRootFirst.end());
  // lengths_[i - 1] belongs to the bone between joints i - 1 and i, so there is one length fewer
  // than joints.
  for (size_t i = 1; i < rest_.size(); ++i) {
    lengths_.push_back(glm::distance(rest_[i - 1], rest_[i]));
    totalLength_ += lengths_.back();
  }
}

glm::vec3 FabrikChain::RestBoneDirection(size_t from, size_t to) const {
  // Only consulted when two joints coincide; a zero-length rest bone has no direction to keep,
  // and any unit vector times its zero length is fine.
  return DirectionOr(rest_[to] - rest_[from], glm::vec3(0, 1, 0));
}

// Works outward from the root: each joint is placed from its already corrected predecessor, so
// joints[0] is the one joint left as it was.
void FabrikChain::Respace(std::span<glm::vec3> joints) const {
  for (size_t i = 1; i < joints.size(); ++i) {
    const glm::vec3 dir = DirectionOr(joints[i] - joints[i - 1], RestBoneDirection(i - 1, i));
    joints[i] = joints[i - 1] + dir * lengths_[i - 1];
  }
}

// Turns each inner joint about the line through its two neighbours, which keeps its distance to
// both, so no bone changes length and the end joint stays where the passes put it.
void FabrikChain::ApplyPole(std::span<glm::vec3> joints, const glm::vec3& pole) const {
  for (size_t i = 1; i + 1 < joints.size(); ++i) {
    const glm::vec3 a = joints[i - 1];
    const glm::vec3 line = joints[i + 1] - a;
    if (glm::dot(line, line) <= kTinyLengthSquared) {
      continue;
    }
    const glm::vec3 axis = glm::normalize(line);
    const glm::vec3 toJoint = joints[i] - a;
    const glm::vec3 toPole = pole - a;
    const glm::vec3 jointOff = toJoint - axis * glm::dot(toJoint, axis);
    const glm::vec3 poleOff = toPole - axis * glm::dot(toPole, axis);
    // A joint or pole on the line has no side to turn from or toward.
    if (glm::dot(jointOff, jointOff) <= kTinyLengthSquared ||
        glm::dot(poleOff, poleOff) <= kTinyLengthSquared) {
      continue;
    }
    // Signed angle about the axis: with axis +z, jointOff along +x and poleOff along +y it is +90
    // degrees, which carries the joint onto the pole's side.
    const float angle =
        std::atan2(glm::dot(glm::cross(jointOff, poleOff), axis), glm::dot(jointOff, poleOff));
    joints[i] = a + glm::angleAxis(angle, axis) * toJoint;
  }
}

float FabrikChain::Solve(std::span<glm::vec3> joints, const glm::vec3& target,
                         const glm::vec3* pole, const FabrikSettings& s) const {
  if (joints.empty()) {
    return std::numeric_limits<float>::infinity();
  }
  if (rest_.empty() || joints.size() != rest_.size()) {
    return glm::distance(joints.back(), target);
  }

  const glm::vec3 root = joints[0];
  const size_t n = joints.size();

  const float snap = std::clamp(s.snapBackStrength, 0.f, 1.f);
  for (size_t i = 1; i < n; ++i) {
    // Rest positions are taken relative to the rest root and moved to the current root, so a chain
    // that has travelled since Fit is not pulled back.
    joints[i] = glm::mix(joints[i], root + (rest_[i] - rest_[0]), snap);
  }
  // The blend (or a caller's stretched pose) need not keep bone lengths; restore them first.
  Respace(joints);

  const glm::vec3 toTarget = target - root;
  // No bend can help at or beyond full length. With lengths 1 and 2 and a target 5 away, the
  // joints land 1 and 3 from the root and 2 is returned.
  if (glm::length(toTarget) >= totalLength_) {
    const glm::vec3 dir = DirectionOr(toTarget, RestBoneDirection(0, n - 1));
    float along = 0.f;
    for (size_t i = 1; i < n; ++i) {
      along += lengths_[i - 1];
      joints[i] = root + dir * along;
    }
  } else {
    float dist = glm::distance(joints[n - 1], target);
    for (int it = 0; it < s.iterations && dist > s.tolerance; ++it) {
      joints[n - 1] = target;
      // Backward pass from the target to the root. The test runs before the decrement, so the
      // unsigned index covers n - 2 down to 0 without wrapping.
      for (size_t i = n - 1; i-- > 0;) {
        const glm::vec3 dir = DirectionOr(joints[i] - joints[i + 1], RestBoneDirection(i + 1, i));
        joints[i] = joints[i + 1] + dir * lengths_[i];
      }
      // The backward pass dragged the root away. Putting it back and respacing outward moves the
      // end off the target again, and dist measures by how much.
      joints[0] = root;
      Respace(joints);
      dist = glm::distance(joints[n - 1], target);
    }
  }

  if (pole != nullptr) {
    ApplyPole(joints, *pole);
  }
  return glm::distance(joints[n - 1], target);
}

glm::quat RotationBetween(const glm::vec3& from, const glm::vec3& to) {
  const glm::quat identity(1.f, 0.f, 0.f, 0.f);
  const float fromLen = glm::length(from);
  const float toLen = glm::length(to);
  // Written as negated comparisons so that a NaN length also gives identity.
  if (!(fromLen > 1e-12f) || !(toLen > 1e-12f)) {
    return identity;
  }
  const glm::vec3 f = from / fromLen;
  const glm::vec3 t = to / toLen;
  const glm::vec3 c = glm::cross(f, t);
  const float sinAngle = glm::length(c);
  const float cosAngle = glm::dot(f, t);
  // Here the cross product is too short to give an axis; the cosine tells parallel from opposite.
  if (sinAngle < 1e-6f) {
    if (cosAngle > 0.f) {
      return identity;
    }
    const glm::vec3 other = std::abs(f.x) < 0.9f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
    return glm::angleAxis(glm::pi<float>(), glm::normalize(glm::cross(f, other)));
  }
  return glm::angleAxis(std::atan2(sinAngle, cosAngle), c / sinAngle);
}

}  // namespace engine
