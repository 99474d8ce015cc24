#pragma once

#include <btBulletCollisionCommon.h>

#include <unordered_map>
#include <utility>
#include <vector>

namespace engine {

// Bullet's dispatcher, keeping count of the contact manifolds it holds between each group's
// object and every other object as they are made and freed: whether Bullet keeps any contact
// test for a group's pair is then one look, not a walk of the pair's every member test.
class CountingDispatcher : public btCollisionDispatcher {
 public:
  using btCollisionDispatcher::btCollisionDispatcher;

  btPersistentManifold* getNewManifold(const btCollisionObject* b0,
                                       const btCollisionObject* b1) override;
  void releaseManifold(btPersistentManifold* manifold) override;

  // The manifolds held now between `group` (a group's object) and `other`.
  int ManifoldsBetween(const btCollisionObject& group, const btCollisionObject& other) const;

 private:
  using Counts = std::vector<std::pair<const btCollisionObject*, int>>;
  void Count(const btCollisionObject* group, const btCollisionObject* other, int change);

  std::unordered_map<const btCollisionObject*, Counts> byGroup_;
};

}  // namespace engine
