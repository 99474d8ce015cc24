#pragma once

namespace engine {

class JointBuilder;
struct BodyEntry;
struct ColliderEntry;
struct PhysicsState;

// Puts bodies into Bullet as compounds of their colliders, and colliders with nothing to carry
// them as objects of their own that their transforms move.
class BodyBuilder {
 public:
  BodyBuilder(PhysicsState& state, JointBuilder& joints) : state_(state), joints_(joints) {}

  // Rebuilds every primary body marked as changed.
  void RebuildMarked();
  // Takes the body out of Bullet; it is rebuilt before the next step or query.
  void MarkDirty(BodyEntry& b);
  // Takes the body and its constraints out of Bullet and lets go of its collider shapes, so the
  // colliders may rebuild or leave at once.
  void Detach(BodyEntry& b);
  // Copies the component's mass, drag and gravity settings to the Bullet body.
  void ApplySettings(BodyEntry& b);

  // Gives an object of its own to every collider that is waiting for one.
  void CreateWaitingObjects();
  void DestroyOwnObject(ColliderEntry& e);

 private:
  void Rebuild(BodyEntry& b);
  void AddChildren(BodyEntry& b);
  void SetMass(BodyEntry& b);
  void CreateOwnObject(ColliderEntry& e);

  PhysicsState& state_;
  JointBuilder& joints_;
};

}  // namespace engine
