#include <btBulletCollisionCommon.h>
#include <gtest/gtest.h>

#include <memory>

#include "platform/physics/CountingDispatcher.h"
#include "platform/physics/GroupPairCull.h"
#include "platform/physics/GroupShape.h"
#include "platform/physics/PhysicsMath.h"

namespace engine {
namespace {

btTransform At(float x, float y = 0.f) {
  return btTransform(btQuaternion::getIdentity(), btVector3(x, y, 0));
}

// A group of two blocks with a gap between them (x from -0.6 to 0.6), and a ball or a
// one-ball compound, in a collision world of their own.
class GroupPair {
 public:
  explicit GroupPair(bool compoundBall)
      : dispatcher_(&config_), world_(&dispatcher_, &broadphase_, &config_) {
    for (float x : {-1.f, 1.f}) group_.addChildShape(At(x), &block_);
    groupObject_.setCollisionShape(&group_);
    groupObject_.setUserIndex(physics::kGroupObject);
    ballCompound_.addChildShape(At(0.f), &ball_);
    ballObject_.setCollisionShape(compoundBall ? static_cast<btCollisionShape*>(&ballCompound_)
                                               : &ball_);
    world_.addCollisionObject(&groupObject_);
    world_.addCollisionObject(&ballObject_);
  }
  ~GroupPair() {
    world_.removeCollisionObject(&ballObject_);
    world_.removeCollisionObject(&groupObject_);
  }

  void MoveBall(float x, float y = 0.f) { ballObject_.setWorldTransform(At(x, y)); }
  // Bullet's look at every pair, as a step does it.
  void Look() { world_.performDiscreteCollisionDetection(); }
  int Manifolds() { return dispatcher_.getNumManifolds(); }
  bool NothingToDo(const btBroadphasePair& pair) const {
    return GroupPairCull::NothingToDo(pair, dispatcher_);
  }
  // The member tests Bullet keeps for the pair, as it lists them, and as the dispatcher counts.
  int Kept(const btBroadphasePair& pair) const {
    btManifoldArray kept;
    if (pair.m_algorithm) pair.m_algorithm->getAllContactManifolds(kept);
    return kept.size();
  }
  int Counted() const { return dispatcher_.ManifoldsBetween(groupObject_, ballObject_); }
  // Null when the broad phase has no pair for the two.
  const btBroadphasePair* Pair() {
    world_.updateAabbs();
    world_.computeOverlappingPairs();
    return world_.getPairCache()->findPair(groupObject_.getBroadphaseHandle(),
                                           ballObject_.getBroadphaseHandle());
  }

 private:
  btDefaultCollisionConfiguration config_;
  CountingDispatcher dispatcher_;
  btDbvtBroadphase broadphase_;
  btCollisionWorld world_;
  btBoxShape block_{btVector3(0.4f, 0.4f, 0.4f)};
  btSphereShape ball_{0.2f};
  GroupShape group_;
  btCompoundShape ballCompound_;
  btCollisionObject groupObject_;
  btCollisionObject ballObject_;
};

struct Case {
  const char* name;
  bool compoundBall;
  float lookedAt;  // where the ball was at Bullet's last look (NAN: Bullet never looked)
  float now;
  bool nothingToDo;
};

TEST(GroupPairCullTest, LeavesToBulletEveryPairWhereItHasWork) {
  const float never = NAN;
  const Case cases[] = {
      {"in the gap, looked at before", false, 0.f, 0.f, true},
      {"in the gap, never looked at", false, never, 0.f, false},
      {"touching a block", false, 0.f, 0.55f, false},
      {"overlapping a block", false, 1.f, 1.f, false},
      {"back in the gap, a block's test still kept", false, 0.55f, 0.f, false},
      {"a compound ball in the gap", true, 0.f, 0.f, true},
      {"a compound ball touching a block", true, 0.f, 0.55f, false},
      {"a compound ball back in the gap, a test still kept", true, 0.55f, 0.f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GroupPair scene(c.compoundBall);
    if (!std::isnan(c.lookedAt)) {
      scene.MoveBall(c.lookedAt);
      scene.Look();
    }
    scene.MoveBall(c.now);
    const btBroadphasePair* pair = scene.Pair();
    ASSERT_NE(pair, nullptr);
    EXPECT_EQ(scene.NothingToDo(*pair), c.nothingToDo);
    EXPECT_EQ(scene.Counted(), scene.Kept(*pair));
  }
}

// Where the cull says there is nothing to do, Bullet's own look indeed finds nothing: no
// contact test is kept for the pair afterwards.
TEST(GroupPairCullTest, BulletFindsNothingWhereTheCullDoes) {
  for (bool compoundBall : {false, true}) {
    GroupPair scene(compoundBall);
    scene.MoveBall(0.55f);
    scene.Look();
    EXPECT_GT(scene.Manifolds(), 0);
    for (float y : {0.f, 0.3f, 0.5f}) {
      scene.MoveBall(0.f, y);
      scene.Look();  // drops the block's test once the ball has left it
      const btBroadphasePair* pair = scene.Pair();
      ASSERT_NE(pair, nullptr);
      ASSERT_TRUE(scene.NothingToDo(*pair)) << y;
      scene.Look();
      EXPECT_EQ(scene.Manifolds(), 0) << y;
    }
  }
}

}  // namespace
}  // namespace engine
