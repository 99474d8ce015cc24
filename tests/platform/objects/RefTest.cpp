#include <gtest/gtest.h>

#include <memory>

#include "platform/objects/Component.h"
#include "platform/objects/Engine.h"
#include "platform/objects/EngineConfig.h"
#include "platform/objects/GameObject.h"
#include "platform/objects/Ref.h"
#include "platform/objects/Transform.h"

namespace engine {
namespace {

class Marker : public Component {};

EngineConfig Quiet() {
  EngineConfig config;
  config.echoLog = false;
  return config;
}

// A Ref kept past its engine's end names a slot and generation that the next engine hands out
// again, this time to an object of another type: it must read as empty there, not as that
// object.
TEST(Ref, FromAnEndedEngineDoesNotReachTheNextEnginesObjectInTheSameSlot) {
  Ref<Component> stale;
  {
    Engine first(Quiet());
    GameObject& holder = first.scene().CreateObject("holder");
    stale = holder.AddComponent<Marker>();
    ASSERT_TRUE(stale);
  }
  Engine second(Quiet());
  GameObject& one = second.scene().CreateObject("one");
  GameObject& two = second.scene().CreateObject("two");
  ASSERT_NE(one.id().key(), stale.id().key());
  ASSERT_EQ(two.id().key(), stale.id().key()) << "the new object should take the old slot";
  EXPECT_DEBUG_DEATH(EXPECT_EQ(stale.get(), nullptr), "another engine");
}

TEST(Ref, ResolvesInItsOwnEngineUntilItsTargetIsDestroyed) {
  Engine engine(Quiet());
  GameObject& holder = engine.scene().CreateObject("holder");
  Ref<Marker> ref(holder.AddComponent<Marker>());
  EXPECT_EQ(ref.get(), holder.GetComponent<Marker>());
  engine.scene().DestroyImmediate(&holder);
  EXPECT_FALSE(ref);
}

}  // namespace
}  // namespace engine
