#include <benchmark/benchmark.h>

#include <string>

#include "TestContext.h"
#include "platform/assets/AssetStore.h"
#include "platform/assets/Objects.h"
#include "platform/assets/Template.h"
#include "presentation/EffectPool.h"

namespace {

using engine::testing::TestContext;

// One burst of a target's pop, from its start to its end: with the argument 1 taken from the
// kept effects and given back, with 0 built from its template and destroyed, as before.
void BM_EffectBurst(benchmark::State& state) {
  const bool kept = state.range(0) == 1;
  const std::string path = "Prefabs/VFX/TargetPop";
  TestContext ctx;
  auto source = ctx.engine().Get<engine::AssetStore>().LoadTemplate(path);
  if (!source) {
    state.SkipWithError("the effect did not load");
    return;
  }
  EffectPool pool(ctx.Create("particles"));
  pool.Prebuild(path, *source, 1);
  for (auto _ : state) {
    if (kept) {
      engine::GameObject* effect = pool.Take(path, *source, nullptr);
      pool.Give(*effect, path);
    } else {
      ctx.scene().DestroyImmediate(engine::Instantiate(*source));
    }
  }
}
BENCHMARK(BM_EffectBurst)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
