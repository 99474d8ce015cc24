#pragma once

#include <string>

namespace engine {

struct BodyEntry;
struct JointEntry;
struct PhysicsState;

// Turns the ragdoll's joint components into Bullet constraints once both their bodies are in
// the world, framed from the poses the bodies have then.
class JointBuilder {
 public:
  explicit JointBuilder(PhysicsState& state) : state_(state) {}

  // Builds every joint that is waiting for its bodies.
  void BuildWaiting();
  void RemoveConstraint(JointEntry& j);
  // The body leaves Bullet for a while: its constraints go and wait for it.
  void ReleaseBody(const BodyEntry& b);
  // The body is gone for good: joints framed against it are framed again.
  void ForgetBody(const BodyEntry& b);

 private:
  void TryBuild(JointEntry& j);
  bool FindBodies(JointEntry& j, const std::string& what, BodyEntry*& a, BodyEntry*& b);
  void Frame(JointEntry& j, const std::string& what, BodyEntry& a, BodyEntry* b);
  bool MakeConstraint(JointEntry& j, const std::string& what, BodyEntry& a, BodyEntry* b);
  void WarnSetup(JointEntry& j, const std::string& text);

  PhysicsState& state_;
};

}  // namespace engine
