/*
 * Pins down how the ad and analytics services behave without a real backend: requests are
 * accepted, callbacks are stored but not fired, and initialising twice is harmless.
 */
#include <gtest/gtest.h>

#include "TestContext.h"
#include "platform/objects/Analytics.h"
#include "services/AdsManager.h"

namespace {

using engine::testing::TestContext;

TEST(AdsManager, KeepsTheLatestRewardCallbacksAndNeverCallsThem) {
  TestContext ctx;
  AdsManager* ads = AdsManager::Instance();
  ASSERT_NE(ads, nullptr);
  int calls = 0;
  EXPECT_FALSE(ads->IsRewardedVideoReady());
  // Each callback adds a different power of ten, so the sum tells which ones ran: 1100 can only be
  // the second pair, called once each.
  ads->ShowRewardedVideo([&] { calls += 1; }, [&] { calls += 10; });
  ads->ShowRewardedVideo([&] { calls += 100; }, [&] { calls += 1000; });
  ads->LoadInterstitial();
  ads->ShowInterstitial();
  ads->SendFirebaseAnalytics("level_start", "1", "stage");
  ads->SendFirebaseAnalytics("level_end");
  ctx.Run(1);
  EXPECT_EQ(calls, 0);
  EXPECT_FALSE(ads->IsRewardedVideoReady());
  ads->onSuccessRewarded();  // the stored ones are the second pair
  ads->onFailedRewarded();
  EXPECT_EQ(calls, 1100);
}

TEST(Analytics, InitialisesOnceAndSendsNothing) {
  TestContext ctx;
  EXPECT_FALSE(engine::Analytics::initialized());
  engine::Analytics::Initialize();
  engine::Analytics::Initialize();
  EXPECT_TRUE(engine::Analytics::initialized());
  // Both calls are counted, but the log line below appears once, so only the first call did the
  // work.
  EXPECT_EQ(engine::Analytics::initializeCount(), 2);
  EXPECT_EQ(ctx.log().Count(engine::LogLevel::Info, "Analytics initialised"), 1);
}

}  // namespace
