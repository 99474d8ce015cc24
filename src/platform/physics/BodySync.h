#pragma once

namespace engine {

class BodyBuilder;
class ColliderGroups;
struct BodyEntry;
struct ColliderEntry;
struct PhysicsState;

// Keeps Bullet and the transforms in step: before a step, whatever the transforms drive is
// placed where they are (and parked while it stands still); after it, dynamic bodies write
// their poses back.
class BodySync {
 public:
  BodySync(PhysicsState& state, BodyBuilder& bodies, ColliderGroups& groups)
      : state_(state), bodies_(bodies), groups_(groups) {}

  void SyncColliders();
  void SyncBodies();
  void WriteBack();

 private:
  void SyncChild(ColliderEntry& e);
  void SyncOwnObject(ColliderEntry& e);
  void Reshape(ColliderEntry& e);
  void PlaceOwnObject(ColliderEntry& e);
  void SyncBody(BodyEntry& b);
  void MoveBody(BodyEntry& b);

  PhysicsState& state_;
  BodyBuilder& bodies_;
  ColliderGroups& groups_;
};

}  // namespace engine
