#include <benchmark/benchmark.h>

#include "TestContext.h"
#include "platform/animation/FabrikSolver.h"

namespace {

using engine::FabrikSolver;
using engine::GameObject;
using engine::testing::TestContext;

// One LateUpdate of a shoulder-elbow-hand solver, the target alternating between two reachable
// points so every call does the full solve and turns both bones.
void BM_FabrikSolverLateUpdate(benchmark::State& state) {
  TestContext ctx;
  GameObject& shoulder = ctx.Create("Shoulder");
  GameObject& elbow = ctx.Create("Elbow", &shoulder);
  GameObject& hand = ctx.Create("Hand", &elbow);
  GameObject& target = ctx.Create("Target");
  elbow.transform().set_localPosition({1, -0.3f, 0});
  hand.transform().set_localPosition({1, 0.3f, 0});
  auto* solver = hand.AddComponent<FabrikSolver>();
  solver->target = &target.transform();
  solver->LateUpdate();  // the first solve fits the chain
  const glm::vec3 goals[2] = {{1.2f, 1.f, 0.5f}, {0.5f, -1.2f, 0.3f}};
  int i = 0;
  for (auto _ : state) {
    target.transform().set_position(goals[i ^= 1]);
    solver->LateUpdate();
    benchmark::DoNotOptimize(hand.transform().position());
  }
}
BENCHMARK(BM_FabrikSolverLateUpdate);

}  // namespace
