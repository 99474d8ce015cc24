#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "TestContext.h"
#include "platform/objects/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/ConeTwistJoint.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace {

using engine::GameObject;
using engine::testing::TestContext;

// 40 walls of 9 blocks and a trigger in the hole, all moved by their transforms, and a floor.
// As `compound`, each wall carries a kinematic Rigidbody and its blocks become one shape;
// otherwise every block is a collider of its own, 5 cm from its neighbours.
GameObject& BuildWalls(TestContext& ctx, bool compound) {
  GameObject& stage = ctx.Create("stage");
  GameObject& floor = ctx.Create("floor");
  floor.transform().set_position({0, -0.5f, 30});
  floor.AddComponent<engine::BoxCollider>()->set_size({20, 1, 80});
  for (int w = 0; w < 40; ++w) {
    GameObject& wall = ctx.Create("wall" + std::to_string(w), &stage);
    wall.transform().set_position({0, 0, 4.f + 1.5f * static_cast<float>(w)});
    if (compound) wall.AddComponent<engine::Rigidbody>()->isKinematic = true;
    for (int i = 0; i < 10; ++i) {
      GameObject& piece = ctx.Create("piece" + std::to_string(i), &wall);
      piece.transform().set_localPosition(
          {-2.1f + 1.05f * static_cast<float>(i % 5), 0.5f + 1.05f * static_cast<float>(i / 5), 0});
      if (i == 7) {
        auto* hole = piece.AddComponent<engine::BoxCollider>();
        hole->set_isTrigger(true);
      } else if (i % 4 == 1) {
        piece.AddComponent<engine::SphereCollider>();
      } else if (i % 4 == 2) {
        auto* capsule = piece.AddComponent<engine::CapsuleCollider>();
        capsule->set_height(1.f);
        capsule->set_direction(2);
      } else {
        piece.AddComponent<engine::BoxCollider>()->set_size({1, 1, 0.3f});
      }
    }
  }
  return stage;
}

engine::PhysicsWorld& World(TestContext& ctx) {
  engine::PhysicsWorld* world = ctx.engine().FindSystem<engine::PhysicsWorld>();
  if (!world) std::abort();  // every engine has one
  return *world;
}

struct Part {
  GameObject* object;
  glm::vec3 position;
};

GameObject& Limb(TestContext& ctx, std::vector<Part>& parts, const char* name,
                 const glm::vec3& position, float radius, float height, int direction) {
  GameObject& o = ctx.Create(name);
  o.transform().set_position(position);
  auto* capsule = o.AddComponent<engine::CapsuleCollider>();
  capsule->set_radius(radius);
  capsule->set_height(height);
  capsule->set_direction(direction);
  o.AddComponent<engine::Rigidbody>();
  parts.push_back({&o, position});
  return o;
}

void Cone(GameObject& o, GameObject& to, const glm::vec3& anchor, const glm::vec3& axis) {
  auto* joint = o.AddComponent<engine::ConeTwistJoint>();
  joint->connectedBody = to.GetComponent<engine::Rigidbody>();
  joint->anchor = anchor;
  joint->axis = axis;
}

void Hinge(GameObject& o, GameObject& to, const glm::vec3& anchor, const glm::vec3& axis) {
  auto* joint = o.AddComponent<engine::HingeJoint>();
  joint->connectedBody = to.GetComponent<engine::Rigidbody>();
  joint->anchor = anchor;
  joint->axis = axis;
  joint->useLimits = true;
  joint->limitMin = -120;
  joint->limitMax = 0;
}

// Eleven capsules: hips, spine, head, two arms and two legs of two parts each.
std::vector<Part> BuildRagdoll(TestContext& ctx, float lift) {
  std::vector<Part> p;
  const glm::vec3 up(0, lift, 0);
  GameObject& hips = Limb(ctx, p, "hips", up + glm::vec3(0, 1.0f, 0), 0.15f, 0.5f, 0);
  GameObject& spine = Limb(ctx, p, "spine", up + glm::vec3(0, 1.35f, 0), 0.15f, 0.5f, 1);
  GameObject& head = Limb(ctx, p, "head", up + glm::vec3(0, 1.75f, 0), 0.12f, 0.3f, 1);
  Cone(spine, hips, {0, -0.2f, 0}, {0, 1, 0});
  Cone(head, spine, {0, -0.15f, 0}, {0, 1, 0});
  for (float side : {-1.f, 1.f}) {
    GameObject& upper =
        Limb(ctx, p, "upperArm", up + glm::vec3(0.4f * side, 1.5f, 0), 0.07f, 0.4f, 0);
    GameObject& lower =
        Limb(ctx, p, "lowerArm", up + glm::vec3(0.8f * side, 1.5f, 0), 0.06f, 0.4f, 0);
    Cone(upper, spine, {-0.2f * side, 0, 0}, {side, 0, 0});
    Hinge(lower, upper, {-0.2f * side, 0, 0}, {0, 1, 0});
    GameObject& thigh =
        Limb(ctx, p, "thigh", up + glm::vec3(0.12f * side, 0.6f, 0), 0.08f, 0.45f, 1);
    GameObject& shin =
        Limb(ctx, p, "shin", up + glm::vec3(0.12f * side, 0.15f, 0), 0.07f, 0.45f, 1);
    Cone(thigh, hips, {0, 0.22f, 0}, {0, -1, 0});
    Hinge(shin, thigh, {0, 0.22f, 0}, {1, 0, 0});
  }
  return p;
}

void Reset(const std::vector<Part>& parts) {
  for (const Part& part : parts) {
    part.object->transform().set_position(part.position);
    part.object->transform().set_rotation(glm::quat(1, 0, 0, 0));
    auto* body = part.object->GetComponent<engine::Rigidbody>();
    body->set_velocity({0, 0, 0});
    body->set_angularVelocity({0, 0, 0});
  }
}

// One physics step: 400 colliders sliding with their walls, and a ragdoll that is dropped onto
// the floor again every two seconds, so it is always tumbling or settling.
void StepMovingScene(benchmark::State& state, bool compound) {
  TestContext ctx;
  GameObject& stage = BuildWalls(ctx, compound);
  std::vector<Part> ragdoll = BuildRagdoll(ctx, 0.5f);
  engine::PhysicsWorld& world = World(ctx);
  ctx.Frames(2);
  int step = 0;
  for (auto _ : state) {
    if (++step % 100 == 0) {
      state.PauseTiming();
      Reset(ragdoll);
      state.ResumeTiming();
    }
    stage.transform().set_position({0, 0, static_cast<float>(step % 50) * -0.02f});
    world.FixedStep(0.02);
  }
  state.counters["colliders"] = static_cast<double>(world.colliderCount());
}

void BM_PhysicsStep_400MovingCollidersInWalls_Ragdoll(benchmark::State& state) {
  StepMovingScene(state, true);
}
BENCHMARK(BM_PhysicsStep_400MovingCollidersInWalls_Ragdoll);

// Every block its own collider, near enough to its neighbours that Bullet tests each pair.
void BM_PhysicsStep_400MovingLooseColliders_Ragdoll(benchmark::State& state) {
  StepMovingScene(state, false);
}
BENCHMARK(BM_PhysicsStep_400MovingLooseColliders_Ragdoll);

// Loose colliders standing still with the ragdoll asleep on the floor.
void BM_PhysicsStep_400StillColliders_RestingRagdoll(benchmark::State& state) {
  TestContext ctx;
  BuildWalls(ctx, false);
  BuildRagdoll(ctx, 0.f);
  engine::PhysicsWorld& world = World(ctx);
  ctx.Run(6.0);
  for (auto _ : state) world.FixedStep(0.02);
  state.counters["colliders"] = static_cast<double>(world.colliderCount());
}
BENCHMARK(BM_PhysicsStep_400StillColliders_RestingRagdoll);

// About one stage's worth: two posed characters (a kinematic body of eleven capsules each,
// re-posed every step) and four walls of ten sliding through them, over a floor.
void BM_PhysicsStep_StageSized(benchmark::State& state) {
  TestContext ctx;
  GameObject& floor = ctx.Create("floor");
  floor.transform().set_position({0, -0.5f, 0});
  floor.AddComponent<engine::BoxCollider>()->set_size({20, 1, 40});
  std::vector<GameObject*> players;
  for (float x : {-1.5f, 1.5f}) {
    GameObject& player = ctx.Create("player");
    player.transform().set_position({x, 0, 0});
    player.AddComponent<engine::Rigidbody>()->isKinematic = true;
    const glm::vec3 limbs[] = {{0, 1, 0},        {0, 1.35f, 0},     {0, 1.75f, 0},
                               {-0.4f, 1.5f, 0}, {-0.8f, 1.5f, 0},  {0.4f, 1.5f, 0},
                               {0.8f, 1.5f, 0},  {-0.12f, 0.6f, 0}, {-0.12f, 0.15f, 0},
                               {0.12f, 0.6f, 0}, {0.12f, 0.15f, 0}};
    for (const glm::vec3& at : limbs) {
      GameObject& limb = ctx.Create("limb", &player);
      limb.transform().set_localPosition(at);
      auto* capsule = limb.AddComponent<engine::CapsuleCollider>();
      capsule->set_radius(0.08f);
      capsule->set_height(0.4f);
    }
    players.push_back(&player);
  }
  std::vector<GameObject*> walls;
  for (int w = 0; w < 4; ++w) {
    GameObject& wall = ctx.Create("wall");
    wall.AddComponent<engine::Rigidbody>()->isKinematic = true;
    for (int i = 0; i < 10; ++i) {
      GameObject& piece = ctx.Create("piece", &wall);
      piece.transform().set_localPosition(
          {-2.1f + 1.05f * static_cast<float>(i % 5), 0.5f + 1.05f * static_cast<float>(i / 5), 0});
      auto* box = piece.AddComponent<engine::BoxCollider>();
      box->set_size({1, 1, 0.3f});
      box->set_isTrigger(i == 7);
    }
    walls.push_back(&wall);
  }
  engine::PhysicsWorld& world = World(ctx);
  ctx.Frames(2);
  int step = 0;
  for (auto _ : state) {
    ++step;
    for (size_t w = 0; w < walls.size(); ++w) {
      const float z = 10.f - static_cast<float>((step + 60 * static_cast<int>(w)) % 240) * 0.1f;
      walls[w]->transform().set_position({0, 0, z});
    }
    for (GameObject* player : players) {
      player->transform().set_eulerAngles({0, static_cast<float>(step % 20), 0});
    }
    world.FixedStep(0.02);
  }
  state.counters["colliders"] = static_cast<double>(world.colliderCount());
}
BENCHMARK(BM_PhysicsStep_StageSized);

}  // namespace
