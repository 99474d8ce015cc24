/*
 * Gives saved records with numbers too large for a double to the parser and then to the full load.
 * The parser must return an error instead of throwing, and the load must fall back to a default
 * record.
 */
#include <gtest/gtest.h>

#include <string>

#include "TestContext.h"
#include "core/UserData.h"
#include "platform/persistence/Prefs.h"

namespace {

using engine::Prefs;
using engine::testing::TestContext;

// Texts that once stopped the game: the parser threw what the record did not catch.
TEST(SavedRecordText, NumbersTooLargeForADoubleAreAnUnreadableRecord) {
  // A double ends near 1.8e308, so both exponents overflow.
  for (const char* text : {R"({"level":3,"money":1e400})", R"({"money":-2e147483649})"}) {
    TestContext ctx;
    UserData record;
    std::string error;
    EXPECT_FALSE(UserData::FromJson(text, record, error)) << text;
    EXPECT_NE(error.find("number overflow"), std::string::npos) << error;

    Prefs::SetString(UserData::kKey, text);
    EXPECT_EQ(UserData::Load(), UserData{}) << text;
    EXPECT_EQ(Prefs::GetString(UserData::kCorruptKey + ".1"), text) << "the old text is kept";
    EXPECT_TRUE(ctx.log().Contains(engine::LogLevel::Warning, "could not be read")) << text;
  }
}

}  // namespace
