/*
 * Checks how a singleton component finds or makes the instance for its type: one already in the
 * scene is used, a missing one is created on a holder of its own, and a destroyed one is not
 * replaced while the same engine lives. Two service types are used to show that this state is kept
 * per type. It also belongs to the engine, so each test starts with a TestContext.
 */
#include <gtest/gtest.h>

#include "TestContext.h"
#include "core/SingletonComponent.h"
#include "platform/assets/Objects.h"

namespace {

using engine::testing::TestContext;

class AudioService : public SingletonComponent<AudioService> {
 public:
  static constexpr const char* kTypeName = "AudioService";
};
class ScreenService : public SingletonComponent<ScreenService> {
 public:
  static constexpr const char* kTypeName = "ScreenService";
};

TEST(SingletonComponent, FirstReadCreatesAHolderThatSurvivesSceneChanges) {
  TestContext ctx;
  AudioService* service = AudioService::Instance();
  ASSERT_NE(service, nullptr);
  EXPECT_EQ(service->gameObject().name(), "(singleton) AudioService");
  EXPECT_TRUE(service->gameObject().survivesSceneChange());
  EXPECT_FALSE(service->gameObject().hidden());
  EXPECT_EQ(AudioService::Instance(), service);
  // The second read must not have made another.
  EXPECT_EQ(engine::FindObjectsOfType<AudioService>().size(), 1u);
}

TEST(SingletonComponent, ASingleSceneInstanceIsUsedAsItIs) {
  TestContext ctx;
  ScreenService& placed = ctx.Add<ScreenService>("UI");
  EXPECT_EQ(ScreenService::Instance(), &placed);
  // Being read does not change a lone placed instance: it still goes with its scene.
  EXPECT_FALSE(placed.gameObject().survivesSceneChange());
}

TEST(SingletonComponent, WithTwoInstancesTheFirstIsUsedAndMarked) {
  TestContext ctx;
  ScreenService& first = ctx.Add<ScreenService>("first");
  ScreenService& second = ctx.Add<ScreenService>("second");
  EXPECT_EQ(ScreenService::Instance(), &first);
  // With a rival present, the chosen one is made to outlive the scene; the other is left alive and
  // unmarked.
  EXPECT_TRUE(first.gameObject().survivesSceneChange());
  EXPECT_FALSE(second.gameObject().survivesSceneChange());
  EXPECT_EQ(engine::FindObjectsOfType<ScreenService>().size(), 2u);
}

TEST(SingletonComponent, DestroyedServiceReadsAsNoneForGoodAndOnlyForItsType) {
  TestContext ctx;
  AudioService* audio = AudioService::Instance();
  ScreenService* screens = ScreenService::Instance();
  engine::Destroy(&audio->gameObject());
  // A frame is run so that the destruction has taken effect before the next read.
  ctx.Frames(1);
  EXPECT_EQ(AudioService::Instance(), nullptr);
  // A new component of the type does not bring the service back.
  ctx.Add<AudioService>("another");
  EXPECT_EQ(AudioService::Instance(), nullptr);
  EXPECT_EQ(ScreenService::Instance(), screens);
}

TEST(SingletonComponent, EachEngineStartsFresh) {
  {
    // The block ends the first engine before the next one starts.
    TestContext ctx;
    engine::Destroy(&AudioService::Instance()->gameObject());
    ctx.Frames(1);
    EXPECT_EQ(AudioService::Instance(), nullptr);
  }
  TestContext next;
  EXPECT_NE(AudioService::Instance(), nullptr);
}

}  // namespace
