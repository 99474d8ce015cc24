#pragma once

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/objects/Log.h"
#include "platform/physics/CountingDispatcher.h"
#include "platform/physics/PhysicsEntries.h"

namespace engine {

class CollisionGroup;
class Engine;
class GameObject;
class Log;

// What has to be brought up to Bullet before the next step or query, in the order it is done.
enum class Pending : uint8_t {
  Attachments = 1 << 0,  // which body each collider moves with
  Grouping = 1 << 1,     // which colliders share a group
  Bodies = 1 << 2,       // bodies to rebuild
  Groups = 1 << 3,       // groups to rebuild
  Objects = 1 << 4,      // colliders waiting for an object of their own
  Joints = 1 << 5,       // joints waiting for their bodies
};

// Which Bullet objects may form pairs: solids see solids and triggers, triggers see solids, and
// two objects of one collision group meet only when both are dynamic bodies.
class PairFilter : public btOverlapFilterCallback {
 public:
  bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;
};

// The Bullet world and the registered entries, shared by the physics world's parts.
struct PhysicsState {
  // Bullet's pools of contact manifolds and pair algorithms are filled in whole when the world
  // is made (4096 of each by default, 4.5 MB); a stage holds at most a few dozen manifolds and a
  // few hundred algorithms at once, and past a pool's end Bullet takes them from the heap.
  static constexpr int kManifoldPool = 256;
  static constexpr int kAlgorithmPool = 512;
  static btDefaultCollisionConstructionInfo PoolSizes();

  explicit PhysicsState(Engine& owner);

  Log& log();
  void Mark(Pending what) { pending |= static_cast<uint8_t>(what); }
  // True (and cleared) when `what` was marked.
  bool Take(Pending what);
  bool marked(Pending what) const { return (pending & static_cast<uint8_t>(what)) != 0; }
  // Into Bullet as a solid or a trigger of the collision group (0 for none).
  void Add(btRigidBody& object, bool trigger, uint32_t collisionGroup);
  // The body that moves colliders on `object`: its own, or the nearest above it.
  BodyEntry* FindBodyFor(const GameObject& object) const;
  // The number of the nearest CollisionGroup at or above `object`, or 0.
  uint32_t CollisionGroupFor(const GameObject& object) const;

  Engine& engine;
  btDefaultCollisionConfiguration config{PoolSizes()};
  CountingDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  glm::vec3 gravity{0.f, -9.81f, 0.f};
  std::vector<std::unique_ptr<ColliderEntry>> colliders;
  std::vector<std::unique_ptr<BodyEntry>> bodies;
  std::vector<std::unique_ptr<JointEntry>> joints;
  std::unordered_map<const GameObject*, BodyEntry*> bodyByObject;
  struct GroupMark {
    uint32_t number = 0;
    int components = 0;
  };
  std::unordered_map<const GameObject*, GroupMark> collisionGroupByObject;
  std::vector<CollisionGroup*> collisionGroups;
  uint32_t nextCollisionGroup = 1;
  PairFilter filter;
  uint32_t nextSerial = 1;
  // Counts physics steps; the one about to run.
  uint64_t step = 1;
  uint8_t pending = 0;
};

}  // namespace engine
