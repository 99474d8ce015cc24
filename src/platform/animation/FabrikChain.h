#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <span>
#include <vector>

namespace engine {

struct FabrikSettings {
  int iterations = 10;
  float tolerance = 0.001f;
  // 0 keeps the current pose as the starting guess, 1 starts from the rest pose; clamped to 0..1.
  float snapBackStrength = 1.f;
};

// FABRIK over a chain of joint positions, root first. Pure math: the caller reads bone poses in
// and writes the solved positions (and rotations from RotationBetween) back out.
class FabrikChain {
 public:
  // Stores bone lengths and the rest pose from the given joints. Fewer than two joints leave the
  // chain empty (jointCount() == 0), and an empty chain never moves anything.
  void Fit(std::span<const glm::vec3> jointsRootFirst);

  // Solves `joints` (root first) in place toward `target`; the root never moves. Joints are left
  // untouched when their count differs from jointCount(). Returns the final distance from the end
  // joint to the target (infinity when `joints` is empty).
  float Solve(std::span<glm::vec3> joints, const glm::vec3& target, const glm::vec3* pole,
              const FabrikSettings& s) const;

  int jointCount() const { return static_cast<int>(rest_.size()); }
  float totalLength() const { return totalLength_; }
  const std::vector<float>& boneLengths() const { return lengths_; }
  // Joint positions as fitted, root first.
  const std::vector<glm::vec3>& restPose() const { return rest_; }

 private:
  glm::vec3 RestBoneDirection(size_t from, size_t to) const;
  void Respace(std::span<glm::vec3> joints) const;
  void ApplyPole(std::span<glm::vec3> joints, const glm::vec3& pole) const;

  std::vector<glm::vec3> rest_;
  std::vector<float> lengths_;
  float totalLength_ = 0.f;
};

// The rotation carrying direction `from` onto direction `to` (any length). A zero vector gives
// identity; opposite vectors give a half turn about an axis perpendicular to `from`.
glm::quat RotationBetween(const glm::vec3& from, const glm::vec3& to);

}  // namespace engine
