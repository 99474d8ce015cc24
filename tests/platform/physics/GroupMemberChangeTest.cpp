#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>

#include "TestContext.h"
#include "platform/assets/AssetStore.h"
#include "platform/assets/ReadContext.h"
#include "platform/objects/Transform.h"
#include "platform/objects/TypeRegistry.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/SphereCollider.h"

namespace engine {
namespace {

using testing::TestContext;

// A rack of three boxes carried by one object, as a wall's blocks are: one Bullet object. After
// a few steps with nothing written to them, one member is changed; the next steps must see it.
struct Rack {
  TestContext ctx;
  GameObject* rack = nullptr;
  GameObject* other = nullptr;
  BoxCollider* middle = nullptr;
  SphereCollider* ball = nullptr;

  Rack() {
    rack = &ctx.Create("rack");
    other = &ctx.Create("other");
    other->transform().set_position({0, 0, 20});
    for (float x : {-3.f, 0.f, 3.f}) {
      GameObject& block = ctx.Create(x == 0.f ? "middle" : "side", rack);
      block.transform().set_localPosition({x, 0, 0});
      auto* box = block.AddComponent<BoxCollider>();
      if (x == 0.f) middle = box;
    }
    GameObject& round = ctx.Create("ball", rack);
    round.transform().set_localPosition({0, 0, -6});
    ball = round.AddComponent<SphereCollider>();
  }

  // The top of whatever a ray straight down at (x, z) meets first, solid ones only; NaN for none.
  float TopAt(float x, float z) {
    RaycastHit hit;
    if (!Physics::Raycast({x, 10, z}, {0, -1, 0}, hit, 100.f, false)) return NAN;
    return hit.point.y;
  }

  void WriteField(Component& c, const char* type, const char* field, const nlohmann::json& j) {
    const TypeInfo* info = ctx.engine().types().Find(type);
    ASSERT_NE(info, nullptr);
    const FieldInfo* f = info->Field(field);
    ASSERT_NE(f, nullptr);
    ReadContext read("test", ctx.engine().Get<AssetStore>(), ctx.engine().types());
    ASSERT_TRUE(f->read(c, j, read)) << read.error();
  }
};

struct ChangeCase {
  const char* name;
  std::function<void(Rack&)> change;
  // Where a ray down then finds the top of a solid, or NaN for nothing.
  float x, z, top;
};

void PrintTo(const ChangeCase& c, std::ostream* os) {
  *os << c.name;
}

class GroupMemberChange : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(GroupMemberChange, IsSeenAtTheNextStep) {
  const ChangeCase& c = GetParam();
  Rack r;
  r.ctx.Frames(4);
  ASSERT_EQ(r.ctx.engine().FindSystem<PhysicsWorld>()->groupCount(), 1u);
  ASSERT_NEAR(r.TopAt(0, 0), 0.5f, 1e-3f);
  c.change(r);
  r.ctx.Frames(2);
  if (std::isnan(c.top)) {
    EXPECT_TRUE(std::isnan(r.TopAt(c.x, c.z)));
  } else {
    EXPECT_NEAR(r.TopAt(c.x, c.z), c.top, 1e-3f);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Physics, GroupMemberChange,
    ::testing::Values(
        ChangeCase{"size",
                   [](Rack& r) {
                     r.middle->set_size({1, 3, 1});
                   },
                   0, 0, 1.5f},
        ChangeCase{"center",
                   [](Rack& r) {
                     r.middle->set_center({0, 0, 1});
                   },
                   0, 1, 0.5f},
        ChangeCase{"trigger", [](Rack& r) { r.middle->set_isTrigger(true); }, 0, 0, NAN},
        ChangeCase{"radius", [](Rack& r) { r.ball->set_radius(2); }, 0, -6, 2.f},
        ChangeCase{"ownMove",
                   [](Rack& r) {
                     r.middle->transform().set_localPosition({0, 0, 2});
                   },
                   0, 2, 0.5f},
        ChangeCase{"newParent",
                   [](Rack& r) { r.middle->transform().SetParent(&r.other->transform(), false); },
                   0, 20, 0.5f},
        ChangeCase{"templateSize",
                   [](Rack& r) {
                     r.WriteField(*r.middle, "BoxCollider", "size", nlohmann::json{1, 5, 1});
                   },
                   0, 0, 2.5f},
        ChangeCase{"templateCenter",
                   [](Rack& r) {
                     r.WriteField(*r.middle, "BoxCollider", "center", nlohmann::json{0, 0, -1});
                   },
                   0, -1, 0.5f}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace engine
