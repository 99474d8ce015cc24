#pragma once

#include <btBulletCollisionCommon.h>

namespace engine {

// The compound shared by a group of colliders that one transform carries. Its contacts break at
// the distance its loosest member's would on their own, not at one that grows with the size of
// the whole group.
class GroupShape : public btCompoundShape {
 public:
  void set_breakingDisc(btScalar disc) { disc_ = disc; }

  btScalar getContactBreakingThreshold(btScalar factor) const override { return disc_ * factor; }

 private:
  btScalar disc_ = 0;
};

}  // namespace engine
