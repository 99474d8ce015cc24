/*
 * Turns a chain of bones so that its last one reaches a target. Each solve gathers the bones from
 * this transform upward, refits if the chain differs from the fitted one, copies world positions
 * into joints_, lets the FabrikChain move those points, and converts the result to local
 * rotations. Bone positions are never written; bones move only through their parents' rotations.
 */
#include "platform/animation/FabrikSolver.h"

#include <algorithm>
#include <string>

#include "platform/assets/FieldCodec.h"
#include "platform/objects/Engine.h"
#include "platform/objects/GameObject.h"

namespace engine {

namespace {

glm::quat ParentRotation(const Transform& bone) {
  const Transform* parent = bone.parent();
  return parent ? parent->rotation() : glm::quat(1.f, 0.f, 0.f, 0.f);
}

}  // namespace

void FabrikSolver::Reflect(FieldList<FabrikSolver>& f) {
  f.Field("target", &FabrikSolver::target)
      .Field("pole", &FabrikSolver::pole)
      .Field("chainLength", &FabrikSolver::chainLength)
      .Field("iterations", &FabrikSolver::iterations)
      .Field("tolerance", &FabrikSolver::tolerance)
      .Field("snapBackStrength", &FabrikSolver::snapBackStrength);
}

void FabrikSolver::LateUpdate() {
  Solve();
}

void FabrikSolver::Solve() {
  Transform* goal = target.get();
  if (!goal || !GatherBones()) return;
  // Must come before joints_ is filled: Fit also sizes joints_ and the rest arrays to the number
  // of gathered bones.
  if (NeedsFit()) Fit();

  const size_t n = bones_.size();
  for (size_t i = 0; i < n; ++i) joints_[i] = bones_[i]->position();
  glm::vec3 polePosition(0.f);
  const Transform* poleTransform = pole.get();
  if (poleTransform) polePosition = poleTransform->position();
  FabrikSettings settings;
  settings.iterations = iterations;
  settings.tolerance = tolerance;
  settings.snapBackStrength = snapBackStrength;
  chain_.Solve(joints_, goal->position(), poleTransform ? &polePosition : nullptr, settings);

  // Root first: each bone's parent has its new rotation by the time the bone is turned.
  for (size_t i = 0; i + 1 < n; ++i) {
    Transform& bone = *bones_[i];
    // The solved direction goes into the parent's space, where the rest direction was stored. Each
    // rotation is built from the fitted one and not from last frame's, so errors do not add up.
    const glm::vec3 solved = glm::inverse(ParentRotation(bone)) * (joints_[i + 1] - joints_[i]);
    bone.set_localRotation(RotationBetween(restDirections_[i], solved) * restRotations_[i]);
  }
  bones_.clear();
}

bool FabrikSolver::GatherBones() {
  bones_.clear();
  if (chainLength < 1) {
    if (warnedLength_ != chainLength) {
      Warn("chain length " + std::to_string(chainLength) + " is less than 1; nothing to solve");
    }
    return false;
  }
  Transform* bone = &transform();
  bones_.push_back(bone);
  // Collects one transform more than there are bones: a chain length of 2 stops at 3 transforms,
  // or sooner at the top of the hierarchy.
  while (static_cast<int>(bones_.size()) <= chainLength && bone->parent()) {
    bone = bone->parent();
    bones_.push_back(bone);
  }
  const int available = static_cast<int>(bones_.size()) - 1;
  if (available < chainLength && warnedLength_ != chainLength) {
    Warn("chain length " + std::to_string(chainLength) + " is longer than the hierarchy; using " +
         std::to_string(available));
  }
  if (bones_.size() < 2) {
    bones_.clear();
    return false;
  }
  // The walk went upward from the end bone, while the chain and the write-back expect the root
  // first.
  std::reverse(bones_.begin(), bones_.end());
  return true;
}

// Compares ids because bones_ is emptied after each solve. A changed chainLength refits even when
// a short hierarchy yields the same bones.
bool FabrikSolver::NeedsFit() const {
  if (fittedLength_ != chainLength || fittedBones_.size() != bones_.size()) return true;
  for (size_t i = 0; i < bones_.size(); ++i) {
    if (bones_[i]->id() != fittedBones_[i]) return true;
  }
  return false;
}

void FabrikSolver::Fit() {
  const size_t n = bones_.size();
  joints_.resize(n);
  fittedBones_.resize(n);
  for (size_t i = 0; i < n; ++i) {
    joints_[i] = bones_[i]->position();
    fittedBones_[i] = bones_[i]->id();
  }
  chain_.Fit(joints_);
  restDirections_.resize(n - 1);
  restRotations_.resize(n - 1);
  // The end bone has no child joint to point at, so it gets no rest direction and its local
  // rotation is never written.
  for (size_t i = 0; i + 1 < n; ++i) {
    restDirections_[i] = glm::inverse(ParentRotation(*bones_[i])) * (joints_[i + 1] - joints_[i]);
    restRotations_[i] = bones_[i]->localRotation();
  }
  fittedLength_ = chainLength;
}

void FabrikSolver::Warn(const std::string& what) {
  warnedLength_ = chainLength;
  Engine::current().log().Warning("FabrikSolver on \"" + gameObject().path() + "\": " + what);
}

}  // namespace engine
