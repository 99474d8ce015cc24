#pragma once

struct btBroadphasePair;

namespace engine {

class CountingDispatcher;

// A pair of a group's compound and one convex shape that Bullet has already looked at, with no
// member of the group touching the shape's bounds and none of its members' contact tests kept
// from earlier steps: Bullet's own look would walk every member and find nothing to do. Most
// pairs of a wall passing a posed figure are such pairs (a bone in the opening is inside the
// wall's bounds, but near none of its blocks), and this answers them for a fraction of the cost.
class GroupPairCull {
 public:
  // True when Bullet's narrow phase for the pair would change nothing and report nothing.
  // `dispatcher` is the one that made the pair's manifolds.
  static bool NothingToDo(const btBroadphasePair& pair, const CountingDispatcher& dispatcher);
};

}  // namespace engine
