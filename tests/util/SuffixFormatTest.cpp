/*
 * Checks how numbers are shortened to at most two decimals plus a letter suffix, and how the
 * suffix list behind this grows on demand. The formatter is called through static functions that
 * share a sign flag, a suffix list and a generation count, so one call can change what a later one
 * returns. The tests therefore read that state between calls as well as the returned text, and the
 * fixture resets it around each test.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "util/SuffixFormat.h"

namespace {

class SuffixFormatTest : public ::testing::Test {
 protected:
  void SetUp() override { SuffixFormat::ResetForTests(); }
  void TearDown() override { SuffixFormat::ResetForTests(); }
};

struct IntCase {
  int32_t num;
  const char* expected;
};

// Extra decimals are cut, not rounded, so 1999 gives 1.99K and 999999 stays 999.99K instead of
// becoming 1M. Trailing zeros go too: 1500 gives 1.5K. INT32_MIN is listed because its magnitude,
// 2147483648, does not fit in int32_t.
TEST_F(SuffixFormatTest, FormatsIntegers) {
  const IntCase cases[] = {
      {0, "0"},
      {7, "7"},
      {999, "999"},
      {1000, "1K"},
      {1010, "1.01K"},
      {1500, "1.5K"},
      {1999, "1.99K"},
      {10050, "10.05K"},
      {100000, "100K"},
      {100500, "100.5K"},
      {999999, "999.99K"},
      {1000000, "1M"},
      {1234567, "1.23M"},
      {1999999, "1.99M"},
      {1000000000, "1B"},
      {2147483647, "2.14B"},
      {-5, "-5"},
      {-999, "-999"},
      {-1000, "-1K"},
      {-1500, "-1.5K"},
      {INT32_MIN, "-2.14B"},
  };
  for (const IntCase& c : cases) {
    EXPECT_EQ(SuffixFormat::FormatWithSuffix(c.num), c.expected) << "num " << c.num;
  }
}

struct DigitsCase {
  // Text, because the longest case has 169 digits, far beyond any built-in integer.
  std::string digits;
  const char* expected;
};

TEST_F(SuffixFormatTest, FormatsLongDigitStrings) {
  auto oneThenTwos = [](size_t length) {
    std::string digits(length, '2');
    digits[0] = '1';
    return digits;
  };
  // The suffix index is (length - 1) / 3 in whole division: 46 digits give 15, which is "l", and
  // 91 give 30, which is "aa". The digits left over lead, so 18 digits show three of them,
  // 122.22a.
  const DigitsCase cases[] = {
      {oneThenTwos(13), "1.22T"},   {oneThenTwos(16), "1.22a"},  {oneThenTwos(18), "122.22a"},
      {oneThenTwos(43), "1.22j"},   {oneThenTwos(46), "1.22l"},  // k is skipped
      {oneThenTwos(88), "1.22z"},   {oneThenTwos(91), "1.22aa"}, {oneThenTwos(166), "1.22az"},
      {oneThenTwos(169), "1.22ba"}, {"1000000000000000", "1a"},  {"100", "100"},
  };
  for (const DigitsCase& c : cases) {
    EXPECT_EQ(SuffixFormat::FormatNumberWithSuffix(c.digits), c.expected)
        << c.digits.size() << " digits";
  }
}

TEST_F(SuffixFormatTest, DigitStringTakesSignFromLastIntegerCall) {
  EXPECT_FALSE(SuffixFormat::isNegative());
  EXPECT_EQ(SuffixFormat::FormatNumberWithSuffix("1500"), "1.5K");

  // Called only for its side effect: the sign it stores is put before later digit strings, even
  // short ones such as "12". Zero clears it again.
  SuffixFormat::FormatWithSuffix(-1);
  EXPECT_TRUE(SuffixFormat::isNegative());
  EXPECT_EQ(SuffixFormat::FormatNumberWithSuffix("1500"), "-1.5K");
  EXPECT_EQ(SuffixFormat::FormatNumberWithSuffix("12"), "-12");

  SuffixFormat::FormatWithSuffix(0);
  EXPECT_FALSE(SuffixFormat::isNegative());
  EXPECT_EQ(SuffixFormat::FormatNumberWithSuffix("1500"), "1.5K");
}

TEST_F(SuffixFormatTest, NonDigitInputComesBackUnchanged) {
  // A negative sign is stored first, so the loop also proves that rejected input gets no minus
  // sign.
  SuffixFormat::FormatWithSuffix(-1);
  for (const std::string input : {"", "-1500", "12a456", "1,500", " 1500", "abcdefg"}) {
    EXPECT_EQ(SuffixFormat::FormatNumberWithSuffix(input), input) << "'" << input << "'";
  }
  EXPECT_TRUE(SuffixFormat::suffixes().empty());
}

TEST_F(SuffixFormatTest, FirstListHoldsTheNamedGroups) {
  EXPECT_EQ(SuffixFormat::CreateFirstSuffix(), (std::vector<std::string>{"", "K", "M", "B", "T"}));
  EXPECT_TRUE(SuffixFormat::suffixes().empty());
  EXPECT_EQ(SuffixFormat::generations(), 0);

  EXPECT_EQ(SuffixFormat::GetSuffixForNumber(4), "T");
  EXPECT_EQ(SuffixFormat::suffixes().size(), 5u);
  EXPECT_EQ(SuffixFormat::generations(), 0);
}

// The five named entries plus 25 single letters (no k) fill indexes 0 to 29. The next generation
// adds 26 pairs, "aa" to "az", giving 56 entries.
TEST_F(SuffixFormatTest, IndexThirtyBuildsTwoGenerationsThatLaterCallsReuse) {
  EXPECT_EQ(SuffixFormat::GetSuffixForNumber(30), "aa");
  EXPECT_EQ(SuffixFormat::generations(), 2);
  // Must be an ASSERT, since the code below indexes up to 55.
  ASSERT_EQ(SuffixFormat::suffixes().size(), 56u);

  const std::vector<std::string>& list = SuffixFormat::suffixes();
  std::string singles;
  for (size_t i = 5; i < 30; ++i) {
    ASSERT_EQ(list[i].size(), 1u) << "index " << i;
    singles += list[i];
  }
  EXPECT_EQ(singles, "abcdefghijlmnopqrstuvwxyz");
  EXPECT_EQ(list[55], "az");

  const struct {
    int index;
    const char* suffix;
  } lower[] = {{0, ""}, {1, "K"}, {3, "B"}, {5, "a"}, {14, "j"}, {15, "l"}, {29, "z"}, {55, "az"}};
  for (const auto& c : lower) {
    EXPECT_EQ(SuffixFormat::GetSuffixForNumber(c.index), c.suffix) << "index " << c.index;
  }
  EXPECT_EQ(SuffixFormat::generations(), 2);
  EXPECT_EQ(SuffixFormat::suffixes().size(), 56u);

  // Index 56 is one past the end, so it triggers a third generation, which reaches 81.
  EXPECT_EQ(SuffixFormat::GetSuffixForNumber(56), "ba");
  EXPECT_EQ(SuffixFormat::GetSuffixForNumber(81), "bz");
  EXPECT_EQ(SuffixFormat::generations(), 3);
}

TEST_F(SuffixFormatTest, NegativeIndexHasNoSuffixAndBuildsNothing) {
  EXPECT_EQ(SuffixFormat::GetSuffixForNumber(-1), "");
  EXPECT_EQ(SuffixFormat::GetSuffixForNumber(INT_MIN), "");
  EXPECT_TRUE(SuffixFormat::suffixes().empty());
  EXPECT_EQ(SuffixFormat::generations(), 0);
}

TEST_F(SuffixFormatTest, IncreaseGrowsTheGivenListByWholeGenerations) {
  std::vector<std::string> list = SuffixFormat::CreateFirstSuffix();
  SuffixFormat::IncreaseSuffixList(list, 4);
  EXPECT_EQ(list.size(), 5u);
  EXPECT_EQ(SuffixFormat::generations(), 0);

  // Index 6 needs only two more entries, yet the whole generation up to "z" is added. The shared
  // count rises even though the list belongs to the caller.
  SuffixFormat::IncreaseSuffixList(list, 6);
  EXPECT_EQ(list.size(), 30u);
  EXPECT_EQ(SuffixFormat::generations(), 1);
  EXPECT_EQ(list.back(), "z");
  // The shared list is a separate thing.
  EXPECT_TRUE(SuffixFormat::suffixes().empty());
}

}  // namespace
