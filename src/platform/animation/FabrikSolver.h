#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

#include "platform/animation/FabrikChain.h"
#include "platform/objects/Component.h"
#include "platform/objects/Ref.h"
#include "platform/objects/Transform.h"

namespace engine {

template <class T>
class FieldList;

// Inverse kinematics for the chain that ends at this object: `chainLength` bones up from here
// (2 = this bone, its parent and its grandparent as the root). Every LateUpdate, after
// animation, it turns the bones so this one reaches `target`, bending toward `pole` when set.
// The chain is fitted (bone lengths, rest directions) from the pose of its first solve and
// again from the current pose whenever chainLength or the hierarchy changes.
class FabrikSolver : public Component {
 public:
  static constexpr const char* kTypeName = "FabrikSolver";

  static void Reflect(FieldList<FabrikSolver>& f);

  Ref<Transform> target;
  Ref<Transform> pole;
  int chainLength = 2;
  int iterations = 10;
  float tolerance = 0.001f;
  // 0 starts each solve from the current pose, 1 from the fitted rest pose.
  float snapBackStrength = 1.f;

  void LateUpdate() override;
  // What LateUpdate does; a solver without a target leaves its bones alone.
  void Solve();

  const FabrikChain& chain() const { return chain_; }

 private:
  // Fills bones_ root first; false when there is nothing to solve.
  bool GatherBones();
  bool NeedsFit() const;
  void Fit();
  // Once per chain length value, so a bad setting does not flood the log every frame.
  void Warn(const std::string& what);

  FabrikChain chain_;
  std::vector<glm::vec3> joints_;
  // Per bone with a child joint: the direction to that joint in the parent's space, and the
  // local rotation it had, both at fit time.
  std::vector<glm::vec3> restDirections_;
  std::vector<glm::quat> restRotations_;
  std::vector<ObjectId> fittedBones_;
  int fittedLength_ = -1;
  // Scratch for one solve only; cleared before Solve returns.
  std::vector<Transform*> bones_;
  int warnedLength_ = -1;
};

}  // namespace engine
