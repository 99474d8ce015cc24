#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace engine {

class BodyBuilder;
class Transform;
struct ColliderEntry;
struct GroupEntry;
struct PhysicsState;

// Colliders without a body on the children of one object (a wall's blocks, and apart from them
// its targets) are one Bullet object, a compound carried by that object's transform, as long as
// none of them moves on its own: one that does gets an object of its own for good. Solid members
// that would touch each other stay out, so no pair is ever hidden; events still name the member.
class ColliderGroups {
 public:
  ColliderGroups(PhysicsState& state, BodyBuilder& bodies);
  ~ColliderGroups();
  ColliderGroups(const ColliderGroups&) = delete;
  ColliderGroups& operator=(const ColliderGroups&) = delete;

  // Notes where the collider sits against its parent; true when it has not moved there since the
  // last look.
  static bool TrackLocalPose(ColliderEntry& e, uint64_t step);
  // A member that nothing has written to since it was last found in step: its look would change
  // nothing but whether it is held still, which this notes.
  static bool Unchanged(ColliderEntry& e, uint64_t step);

  // Sorts the colliders into groups by the object that carries them.
  void Resolve();
  void RebuildMarked();
  void Leave(ColliderEntry& e);
  // Before a step: a member that moved on its own leaves; a group whose anchor moved follows it.
  void SyncMember(ColliderEntry& e, bool still);
  void SyncGroups();
  // Takes every group out of Bullet, for good.
  void DetachAll();
  size_t count() const { return groups_.size(); }

 private:
  const Transform* AnchorFor(const ColliderEntry& e) const;
  void Join(ColliderEntry& e, const Transform& anchor);
  void Release(ColliderEntry& e, bool loner);
  void MarkDirty(GroupEntry& g);
  void Detach(GroupEntry& g);
  void Rebuild(GroupEntry& g);
  void PlaceMembers(GroupEntry& g);
  void SeparateTouchingMembers(GroupEntry& g);
  void Assemble(GroupEntry& g);
  void Dissolve(GroupEntry& g);

  PhysicsState& state_;
  BodyBuilder& bodies_;
  std::vector<std::unique_ptr<GroupEntry>> groups_;
  // By anchor, solid ones first, then triggers.
  std::unordered_map<const Transform*, GroupEntry*> byAnchor_[2];
  std::unordered_map<const Transform*, int> candidates_[2];
};

}  // namespace engine
