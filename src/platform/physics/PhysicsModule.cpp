#include "platform/physics/PhysicsModule.h"

#include <memory>

#include "platform/objects/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CollisionGroup.h"
#include "platform/physics/ConeTwistJoint.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace engine {

void InstallPhysics(Engine& engine) {
  engine.types().Register<BoxCollider>();
  engine.types().Register<SphereCollider>();
  engine.types().Register<CapsuleCollider>();
  engine.types().Register<CollisionGroup>();
  engine.types().Register<Rigidbody>();
  engine.types().Register<HingeJoint>();
  engine.types().Register<ConeTwistJoint>();
  engine.AddSystem(std::make_unique<PhysicsWorld>(engine));
}

}  // namespace engine
