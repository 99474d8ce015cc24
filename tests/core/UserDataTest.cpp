/*
 * Checks the saved player record and the helpers around the preference store. A record is saved as
 * one line of JSON under a single key; loading fills in defaults for what is missing or unusable,
 * and copies a damaged original to a numbered key so that a later save cannot wipe it out. The
 * star and skin lists can also be written to and read from per-index keys, apart from the record.
 * Each TestContext starts with an empty store, which the loops over cases rely on.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "TestContext.h"
#include "core/PrefsExt.h"
#include "core/UserData.h"
#include "core/Vexo.h"
#include "platform/persistence/KeptAside.h"
#include "platform/persistence/Prefs.h"
#include "platform/persistence/PrefsStore.h"

namespace {

using engine::Prefs;
using engine::testing::TestContext;

// Compared character by character, so the order of members and the lack of spaces matter. Lists
// that a new record does not have are written as empty ones.
const char* kNewRecord =
    R"({"sound":true,"vibrate":true,"BGM":true,"tutorial":true,"saveStar":[],"skinUnlock":[],)"
    R"("skinUsed":0,"level":1,"money":100,"upgradeLeft":1,"upgradeMid":1,"upgradeRight":1,)"
    R"("upgradeHero":1})";

TEST(UserData, FirstStartGivesTheDefaultsAndStoresNothing) {
  TestContext ctx;
  UserData record = UserData::Load();
  EXPECT_TRUE(record.sound && record.vibrate && record.BGM && record.tutorial);
  EXPECT_EQ(record.level, 1);
  EXPECT_EQ(record.money, 100);
  EXPECT_EQ(record.skinUsed, 0);
  EXPECT_EQ(record.upgradeLeft + record.upgradeMid + record.upgradeRight + record.upgradeHero, 4);
  // A missing list marks a record that was not read from stored text; a read one has both lists,
  // even if empty.
  EXPECT_FALSE(record.saveStar.has_value());
  EXPECT_FALSE(Prefs::HasKey("_data"));
}

TEST(UserData, NewRecordIsStoredAsOneLineWithTheMembersInOrder) {
  TestContext ctx;
  UserData().Save();
  EXPECT_EQ(Prefs::GetString("_data"), kNewRecord);
}

TEST(UserData, SavedRecordReadsBackEqualInEveryField) {
  TestContext ctx;
  UserData record;
  record.sound = false;
  record.level = 16;
  // Negative money must come back as it is, not clamped to zero.
  record.money = -5;
  record.saveStar = std::vector<int32_t>{3, 0, 2};
  record.skinUnlock = std::vector<bool>{true, false};
  record.upgradeHero = 7;
  record.Save();
  EXPECT_EQ(UserData::Load(), record);
}

TEST(UserData, SaveFlushesToDiskAtOnce) {
  std::filesystem::path dir = std::filesystem::path(testing::TempDir()) / "userdata_flush";
  // Leftovers of an earlier run would let the check pass without a write.
  std::filesystem::remove_all(dir);
  engine::EngineConfig config = TestContext::DefaultConfig();
  config.dataDir = dir;
  TestContext ctx(config);
  UserData record;
  record.money = 250;
  record.Save();
  // The file is read while the context is still alive, so it is Save that wrote it and not a flush
  // at shutdown.
  std::ifstream in(dir / "prefs.json");
  std::stringstream text;
  text << in.rdbuf();
  // The record is a JSON text inside a JSON file, so its quotes are stored with backslashes before
  // them.
  EXPECT_NE(text.str().find("\\\"money\\\":250"), std::string::npos) << text.str();
  std::filesystem::remove_all(dir);
}

TEST(UserData, StoredTextsAreReadLeniently) {
  struct Case {
    const char* stored;
    int32_t money;
    int32_t level;
    bool sound;
  };
  // Each row gives the stored text, then the money, level and sound expected from it. 1e3 is
  // written as a floating-point number, so the level stays 1 and does not become 1000. 99999999999
  // is past 2147483647, so the money stays 100 instead of wrapping round.
  const Case cases[] = {
      {R"({"level":3})", 100, 3, true},                         // missing members keep defaults
      {R"({"money":7,"coins":99,"level":2})", 7, 2, true},      // unknown members are ignored
      {R"({"level":4,"sound":false,"money":1})", 1, 4, false},  // any order
      {"", 100, 1, true},                                       // empty text is a new record
      {R"({"money":"lots","level":1e3})", 100, 1, true},        // unusable values keep defaults
      {R"({"money":99999999999})", 100, 1, true},               // beyond 32 bits
  };
  for (const Case& c : cases) {
    TestContext ctx;
    Prefs::SetString("_data", c.stored);
    UserData record = UserData::Load();
    EXPECT_EQ(record.money, c.money) << c.stored;
    EXPECT_EQ(record.level, c.level) << c.stored;
    EXPECT_EQ(record.sound, c.sound) << c.stored;
    // Empty text counts as a new record, so the promise of both lists does not cover it.
    if (c.stored[0]) {
      ASSERT_TRUE(record.saveStar && record.skinUnlock) << "read records always have both lists";
    }
  }
}

TEST(UserData, UnreadableRecordIsKeptAsideAndANewOneStarts) {
  TestContext ctx;
  // The text is cut off after the level. Nothing is salvaged from it: the level comes back as 1,
  // not 9.
  Prefs::SetString("_data", "{\"level\":9,");
  UserData record = UserData::Load();
  EXPECT_EQ(record, UserData{});
  EXPECT_EQ(Prefs::GetString("_data.corrupt.1"), "{\"level\":9,");
  EXPECT_TRUE(ctx.log().Contains(engine::LogLevel::Warning, "could not be read"));
  record.Save();  // the good copy of the old text survives the next save
  EXPECT_EQ(Prefs::GetString("_data.corrupt.1"), "{\"level\":9,");
}

TEST(UserData, ARecordNotATextOrWithAMemberOfTheWrongTypeIsKeptAsideFirst) {
  struct Case {
    const char* name;
    std::function<void()> store;
    std::string kept;
    int32_t level;
    int32_t money;
    const char* warning;
  };
  // The two numbers are not texts at all, so the whole record is default. The last two parse, so
  // their good members are used, money 5 and level 4, while the original text is still kept for
  // the member that was lost.
  const Case cases[] = {
      {"an integer", [] { Prefs::SetInt("_data", 7); }, "7", 1, 100, "is not a text"},
      {"a float", [] { Prefs::SetFloat("_data", 2.5f); }, "2.5", 1, 100, "is not a text"},
      {"a level as text", [] { Prefs::SetString("_data", R"({"level":"7","money":5})"); },
       R"({"level":"7","money":5})", 1, 5, "kept the text as it was"},
      {"a list that is not one", [] { Prefs::SetString("_data", R"({"saveStar":3,"level":4})"); },
       R"({"saveStar":3,"level":4})", 4, 100, "kept the text as it was"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestContext ctx;
    // Number 1 is taken, so the new copy must go to 2 and leave this one alone.
    Prefs::SetString("_data.corrupt.1", "an older copy");
    c.store();
    UserData record = UserData::Load();
    EXPECT_EQ(record.level, c.level);
    EXPECT_EQ(record.money, c.money);
    EXPECT_TRUE(ctx.log().Contains(engine::LogLevel::Warning, c.warning));
    EXPECT_TRUE(ctx.log().Contains(engine::LogLevel::Warning, "\"_data.corrupt.2\""));
    EXPECT_EQ(Prefs::GetString("_data.corrupt.2"), c.kept);
    EXPECT_EQ(Prefs::GetString("_data.corrupt.1"), "an older copy");

    UserData::Load();  // found again before any save: kept once, not once per look
    EXPECT_FALSE(Prefs::HasKey("_data.corrupt.3"));
    record.Save();
    EXPECT_EQ(Prefs::GetString("_data.corrupt.2"), c.kept);
  }
}

TEST(UserData, EveryUnreadableRecordIsKeptUnderANewKeyAndTheNewestFewStay) {
  TestContext ctx;
  // A copy under the plain key, without a number, must be cleared out along with the oldest
  // numbered ones.
  Prefs::SetString("_data.corrupt", "from an older game");
  // Two more than the store keeps, so exactly numbers 1 and 2 must be gone at the end.
  const int bad = engine::KeptAside::kKept + 2;
  for (int i = 1; i <= bad; ++i) {
    Prefs::SetString("_data", "{\"level\":" + std::to_string(i) + ",");
    EXPECT_EQ(UserData::Load(), UserData{});
    EXPECT_TRUE(ctx.log().Contains(engine::LogLevel::Warning,
                                   "under \"_data.corrupt." + std::to_string(i) + "\""));
  }
  EXPECT_FALSE(Prefs::HasKey("_data.corrupt"));
  for (int i = 1; i <= bad; ++i) {
    const std::string key = "_data.corrupt." + std::to_string(i);
    if (i <= bad - engine::KeptAside::kKept) {
      EXPECT_FALSE(Prefs::HasKey(key)) << key;
    } else {
      EXPECT_EQ(Prefs::GetString(key), "{\"level\":" + std::to_string(i) + ",") << key;
    }
  }
}

TEST(UserData, PerIndexKeysUseDefaultSizesOnlyForARecordWithoutLists) {
  TestContext ctx;
  UserData fresh;
  fresh.SaveStar();
  // Without a list, 17 stars are written, at indexes 0 to 16, and below 4 skins, at 0 to 3.
  for (int i = 0; i < 17; ++i) EXPECT_TRUE(Prefs::HasKey("SaveStar" + std::to_string(i))) << i;
  EXPECT_FALSE(Prefs::HasKey("SaveStar17"));
  fresh.SaveSkinUnlock();
  EXPECT_TRUE(Prefs::HasKey("SkinUnlock3"));
  EXPECT_FALSE(Prefs::HasKey("SkinUnlock4"));

  Prefs::SetInt("SaveStar1", 3);
  Prefs::SetInt("SkinUnlock2", 1);
  Prefs::SetInt("SkinUnlock3", 2);  // only 1 means unlocked
  // Another record without lists, so the loads use the default sizes and pick up the values set
  // above.
  UserData loaded;
  loaded.LoadStar();
  loaded.LoadSkinUnlock();
  EXPECT_EQ((*loaded.saveStar)[1], 3);
  EXPECT_EQ(*loaded.skinUnlock, (std::vector<bool>{false, false, true, false}));

  UserData read;
  read.saveStar = std::vector<int32_t>{};  // read from the store: keeps its length 0
  read.SaveStar();
  EXPECT_TRUE(read.saveStar->empty());
  EXPECT_FALSE(Prefs::HasKey("_data"));  // none of these touch the record
}

TEST(PrefsExt, BooleansAreStoredAsOneOrZero) {
  TestContext ctx;
  PrefsExt::SetBool("a", true);
  EXPECT_EQ(Prefs::GetInt("a"), 1);
  Prefs::SetInt("b", 2);
  // Only 1 reads as true, so a stored 2 is false.
  EXPECT_FALSE(PrefsExt::GetBool("b"));
  EXPECT_TRUE(PrefsExt::GetBool("missing", true));
  EXPECT_FALSE(PrefsExt::GetBool("missing"));
  Vexo::SetBool("c", true);
  EXPECT_TRUE(Vexo::GetBool("c", false));
}

TEST(PrefsExt, DoublesRoundTripExactlyWhateverTheLocale) {
  TestContext ctx;
  // Hard cases for a decimal text: 0.1 and 1/3 have no exact binary form, 5e-324 is the smallest
  // positive double, and the last value is beyond 2^53, where not every whole number can be held.
  const double values[] = {0.25, 0.1, 1.0 / 3.0, -1234.5678, 1e20, 5e-324, 123456789012345678.0};
  for (double v : values) {
    PrefsExt::SetDouble("d", v);
    EXPECT_EQ(PrefsExt::GetDouble("d"), v) << PrefsExt::DoubleToString(v);
  }
  EXPECT_EQ(PrefsExt::DoubleToString(0.25), "0.25");
  EXPECT_EQ(PrefsExt::DoubleToString(0.1), "0.1");  // 15 digits already read back
  // 15 digits do not read back as the same third, so 17 are written. Only the length is compared
  // here; the loop above checks the value.
  EXPECT_EQ(PrefsExt::DoubleToString(1.0 / 3.0).size(), std::string("0.33333333333333331").size());
  EXPECT_EQ(PrefsExt::GetDouble("missing", 0.25), 0.25);
  EXPECT_EQ(PrefsExt::StringToDouble(""), 0.0);
  EXPECT_EQ(PrefsExt::StringToDouble("abc"), 0.0);
  // A comma-decimal locale must not change the stored form.
  if (std::setlocale(LC_ALL, "de_DE.UTF-8")) {
    // Formatting that followed this locale would write 0,5, and parsing would stop at the point
    // and give 0. Where the locale is not installed, this part is passed over.
    EXPECT_EQ(PrefsExt::DoubleToString(0.5), "0.5");
    EXPECT_EQ(PrefsExt::StringToDouble("0.5"), 0.5);
    // The locale belongs to the whole process, so it is put back for the tests that follow.
    std::setlocale(LC_ALL, "C");
  }
}

TEST(Vexo, LogsAtTheirLevelsWithErrorsAlwaysWritten) {
  TestContext ctx;
  Vexo::Log("hello");
  Vexo::LogWarning(42);
  EXPECT_TRUE(ctx.log().Contains(engine::LogLevel::Info, "hello"));
  EXPECT_TRUE(ctx.log().Contains(engine::LogLevel::Warning, "42"));
  Vexo::isDebugBuild = false;
  Vexo::Log("quiet");
  Vexo::LogError("loud");
  // The flag is static and outlives the context, so it is set back before the checks. Errors are
  // logged whatever its value; plain messages are dropped while it is off.
  Vexo::isDebugBuild = true;
  EXPECT_FALSE(ctx.log().Contains(engine::LogLevel::Info, "quiet"));
  EXPECT_TRUE(ctx.log().Contains(engine::LogLevel::Error, "loud"));
}

}  // namespace
