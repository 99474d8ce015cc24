#include <gtest/gtest.h>

#include "TestContext.h"
#include "platform/input/Haptics.h"

namespace engine {
namespace {

using testing::TestContext;

TEST(Haptics, CountsPulsesOnlyWhileEnabled) {
  TestContext ctx;
  EXPECT_TRUE(Haptics::enabled());
  Haptics::Vibrate(40);
  Haptics::Vibrate(60);
  EXPECT_EQ(Haptics::pulses(), 2);
  EXPECT_EQ(Haptics::totalMilliseconds(), 100);

  Haptics::set_enabled(false);
  EXPECT_FALSE(Haptics::enabled());
  Haptics::Vibrate(500);
  EXPECT_EQ(Haptics::pulses(), 2);
  EXPECT_EQ(Haptics::totalMilliseconds(), 100);

  Haptics::set_enabled(true);
  Haptics::Vibrate(25);
  EXPECT_EQ(Haptics::pulses(), 3);
  EXPECT_EQ(Haptics::totalMilliseconds(), 125);
}

TEST(Haptics, ADurationOfZeroOrLessIsNoPulse) {
  TestContext ctx;
  for (int ms : {0, -5}) Haptics::Vibrate(ms);
  EXPECT_EQ(Haptics::pulses(), 0);
  EXPECT_EQ(Haptics::totalMilliseconds(), 0);
}

TEST(Haptics, EachEngineStartsFresh) {
  {
    TestContext first;
    Haptics::set_enabled(false);
    Haptics::Vibrate(10);
    Haptics::set_enabled(true);
    Haptics::Vibrate(10);
    EXPECT_EQ(Haptics::pulses(), 1);
  }
  TestContext second;
  EXPECT_TRUE(Haptics::enabled());
  EXPECT_EQ(Haptics::pulses(), 0);
}

}  // namespace
}  // namespace engine
