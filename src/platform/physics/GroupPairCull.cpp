#include "platform/physics/GroupPairCull.h"

#include <btBulletCollisionCommon.h>

#include "platform/physics/CountingDispatcher.h"
#include "platform/physics/PhysicsMath.h"

namespace engine {

namespace {

// Bounds are widened by this much before the test, so that rounding in a transform computed
// apart from Bullet's can only ever send a pair on to Bullet, never hold one back.
constexpr btScalar kSlack = btScalar(1e-3);

bool AnyLeafTouches(const btDbvtNode* node, const btDbvtVolume& bounds) {
  if (!node || !Intersect(node->volume, bounds)) return false;
  if (node->isleaf()) return true;
  return AnyLeafTouches(node->childs[0], bounds) || AnyLeafTouches(node->childs[1], bounds);
}

btDbvtVolume Widened(const btVector3& low, const btVector3& high) {
  const btVector3 slack(kSlack, kSlack, kSlack);
  return btDbvtVolume::FromMM(low - slack, high + slack);
}

// Whether any leaf of `node`, placed by `placement` in the space of `tree`, meets a leaf of it.
// A branch whose bounds meet none of them is not looked into.
bool AnyLeafPairTouches(const btDbvtNode* node, const btTransform& placement,
                        const btDbvtNode* tree) {
  if (!node) return false;
  btVector3 low;
  btVector3 high;
  btTransformAabb(node->volume.Mins(), node->volume.Maxs(), 0, placement, low, high);
  if (!AnyLeafTouches(tree, Widened(low, high))) return false;
  return node->isleaf() || AnyLeafPairTouches(node->childs[0], placement, tree) ||
         AnyLeafPairTouches(node->childs[1], placement, tree);
}

const btDbvt* TreeOf(const btCollisionObject& object) {
  return static_cast<const btCompoundShape*>(object.getCollisionShape())->getDynamicAabbTree();
}

// Whether Bullet's look could find a member of the group near the other object. Of two
// compounds, Bullet places the second one's members in the first one's space and so does this:
// placed the other way round, the bounds would be another approximation than Bullet's.
bool MayTouch(const btCollisionObject& first, const btCollisionObject& second) {
  const bool firstIsGroup = first.getUserIndex() == physics::kGroupObject;
  const btCollisionObject& group = firstIsGroup ? first : second;
  const btCollisionObject& other = firstIsGroup ? second : first;
  const btDbvt* tree = TreeOf(group);
  if (!tree) return true;
  if (other.getCollisionShape()->isCompound()) {
    const btDbvt* firstTree = TreeOf(first);
    const btDbvt* secondTree = TreeOf(second);
    return !firstTree || !secondTree ||
           AnyLeafPairTouches(secondTree->m_root,
                              first.getWorldTransform().inverseTimes(second.getWorldTransform()),
                              firstTree->m_root);
  }
  const btTransform otherInGroup =
      group.getWorldTransform().inverseTimes(other.getWorldTransform());
  btVector3 low;
  btVector3 high;
  other.getCollisionShape()->getAabb(otherInGroup, low, high);
  return AnyLeafTouches(tree->m_root, Widened(low, high));
}

}  // namespace

bool GroupPairCull::NothingToDo(const btBroadphasePair& pair,
                                const CountingDispatcher& dispatcher) {
  if (!pair.m_algorithm) return false;
  const auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
  const auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
  const bool groupA = a->getUserIndex() == physics::kGroupObject;
  const btCollisionShape& other = *(groupA ? b : a)->getCollisionShape();
  if (!groupA && b->getUserIndex() != physics::kGroupObject) return false;
  if (!other.isConvex() && !other.isCompound()) return false;
  // Each member test Bullet keeps holds a manifold of its own; with one kept, Bullet has work.
  return dispatcher.ManifoldsBetween(groupA ? *a : *b, groupA ? *b : *a) == 0 && !MayTouch(*a, *b);
}

}  // namespace engine
