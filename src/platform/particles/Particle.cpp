#include "platform/particles/Particle.h"

#include <nlohmann/json.hpp>

#include "platform/assets/FieldCodec.h"

namespace engine {

bool FieldCodec<ParticleBurst>::Read(const nlohmann::json& j, ParticleBurst& out,
                                     ReadContext& ctx) {
  if (!j.is_object()) return ctx.Fail("expected a burst {\"time\": seconds, \"count\": n}");
  out = {};
  for (const auto& [key, value] : j.items()) {
    ReadContext::Scope at(ctx, key);
    if (key == "time") {
      if (!FieldCodec<float>::Read(value, out.time, ctx)) return false;
      if (out.time < 0) return ctx.Fail("a burst's time cannot be negative");
    } else if (key == "count") {
      if (!FieldCodec<int>::Read(value, out.count, ctx)) return false;
      if (out.count < 0) return ctx.Fail("a burst's count cannot be negative");
    } else {
      return ctx.Fail("unknown field \"" + key + "\" of a burst");
    }
  }
  return true;
}

}  // namespace engine
