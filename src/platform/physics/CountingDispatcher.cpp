#include "platform/physics/CountingDispatcher.h"

#include <algorithm>

#include "platform/physics/PhysicsMath.h"

namespace engine {

btPersistentManifold* CountingDispatcher::getNewManifold(const btCollisionObject* b0,
                                                         const btCollisionObject* b1) {
  Count(b0, b1, 1);
  Count(b1, b0, 1);
  return btCollisionDispatcher::getNewManifold(b0, b1);
}

void CountingDispatcher::releaseManifold(btPersistentManifold* manifold) {
  Count(manifold->getBody0(), manifold->getBody1(), -1);
  Count(manifold->getBody1(), manifold->getBody0(), -1);
  btCollisionDispatcher::releaseManifold(manifold);
}

void CountingDispatcher::Count(const btCollisionObject* group, const btCollisionObject* other,
                               int change) {
  if (group->getUserIndex() != physics::kGroupObject) return;
  Counts& counts = byGroup_[group];
  auto at = std::find_if(counts.begin(), counts.end(),
                         [other](const auto& count) { return count.first == other; });
  if (at == counts.end()) at = counts.insert(counts.end(), {other, 0});
  at->second += change;
  if (at->second == 0) counts.erase(at);
}

int CountingDispatcher::ManifoldsBetween(const btCollisionObject& group,
                                         const btCollisionObject& other) const {
  const auto found = byGroup_.find(&group);
  if (found == byGroup_.end()) return 0;
  for (const auto& [object, count] : found->second) {
    if (object == &other) return count;
  }
  return 0;
}

}  // namespace engine
