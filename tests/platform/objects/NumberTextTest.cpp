/*
 * Holds the portable number writers and reader to std::to_chars and std::from_chars, which run on
 * the same input and serve as the expected answer. Samples builds the list of values for the
 * writing tests, and Text runs one writer on a local buffer and returns what it wrote as a string.
 * The reading test goes through fixed texts and compares error code, stopping place and resulting
 * bits. A last test joins both directions: the shortest text of a finite double must read back as
 * that double.
 */
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "platform/objects/NumberText.h"

namespace {

using engine::portable::FromChars;
using engine::portable::ToCharsGeneral;
using engine::portable::ToCharsShortest;

// The portable number text must be the standard library's, byte for byte: a build that uses it
// writes saved records and scripts that the other build reads and writes back the same.
template <class Write>
std::string Text(Write write) {
  // Room to spare: the longest general form with 17 digits is about 24 characters, as in
  // -1.7976931348623157e+308.
  char buffer[128];
  auto result = write(buffer, buffer + sizeof buffer);
  EXPECT_EQ(result.ec, std::errc());
  // to_chars writes no terminating null, so the end of the text is taken from result.ptr.
  return std::string(buffer, result.ptr);
}

// The unsigned integer as wide as T, as std::bit_cast needs equal sizes. Anything not 4 bytes wide
// gets 64 bits, so this suits float and double only.
template <class T>
using Bits = std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>;

// Values for the writing tests: hand-picked ones, the limits of T, powers of two, random bit
// patterns and random numbers of ordinary size. Infinities and a NaN are among them, so a caller
// that needs finite values must filter.
template <class T>
std::vector<T> Samples() {
  // Narrowed to T below, so some change their nature: as a float 5e-324 becomes zero and 1e-40
  // becomes subnormal.
  const std::vector<double> everyday = {
      0,    -0.0,     1,           -1,     0.1,     0.2,   1.0 / 3, 100,   1e15, 1e16,
      1e20, 1e-5,     1e-4,        123456, 1234567, 0.3,   2.5e-3,  1e21,  1e22, 65536,
      9.5,  99999.99, 0.000123456, 5e-324, 1e-310,  1e300, 1e-40,   3.4e38};
  std::vector<T> values;
  for (double v : everyday) values.push_back(static_cast<T>(v));
  values.push_back(std::numeric_limits<T>::max());
  values.push_back(std::numeric_limits<T>::min());
  values.push_back(std::numeric_limits<T>::denorm_min());
  values.push_back(std::numeric_limits<T>::infinity());
  values.push_back(-std::numeric_limits<T>::infinity());
  values.push_back(std::numeric_limits<T>::quiet_NaN());
  // Powers of two, where the gap below a value is half the gap above it.
  for (int e = std::numeric_limits<T>::min_exponent - 1; e < std::numeric_limits<T>::max_exponent;
       ++e) {
    // min_exponent is one above the exponent of the smallest normal value, hence the - 1 in the
    // loop: for float e runs from -126 to 127.
    values.push_back(std::ldexp(T(1), e));
  }
  // The fixed seed gives the same values on each run, so a failure can be repeated.
  std::mt19937_64 random(7);
  for (int i = 0; i < 20000; ++i) {
    // Random bits spread over the whole exponent range, where a uniform distribution would hardly
    // produce tiny values. For float the cast keeps the low 32 bits.
    T value = std::bit_cast<T>(static_cast<Bits<T>>(random()));
    if (std::isfinite(value)) values.push_back(value);
  }
  std::uniform_real_distribution<T> common(-2000, 2000);
  for (int i = 0; i < 20000; ++i) values.push_back(common(random));
  return values;
}

template <class T>
void ExpectSameTextAsStandard() {
  for (T value : Samples<T>()) {
    // The form without a format picks the shorter notation, while general goes by the exponent:
    // 1234567 is written 1234567 here and 1.234567e+06 by general below.
    const std::string shortest = Text([&](char* a, char* b) { return std::to_chars(a, b, value); });
    EXPECT_EQ(Text([&](char* a, char* b) { return ToCharsShortest(a, b, value); }), shortest);
    EXPECT_EQ(Text([&](char* a, char* b) { return ToCharsGeneral(a, b, value); }),
              Text([&](char* a, char* b) {
                return std::to_chars(a, b, value, std::chars_format::general);
              }))
        << shortest;
  }
}

TEST(NumberTextTest, FloatsWrittenAsTheStandardLibraryWritesThem) {
  ExpectSameTextAsStandard<float>();
}

TEST(NumberTextTest, DoublesWrittenAsTheStandardLibraryWritesThem) {
  ExpectSameTextAsStandard<double>();
}

// In general format the precision counts significant digits, not decimals: 1234567 gives 1e+06
// with 1, 1.23457e+06 with 6 and 1234567 with 15. 17 digits are enough to tell any two doubles
// apart.
TEST(NumberTextTest, FixedPrecisionWrittenAsTheStandardLibraryWritesIt) {
  for (double value : Samples<double>()) {
    for (int precision : {1, 6, 15, 17}) {
      EXPECT_EQ(Text([&](char* a, char* b) { return ToCharsGeneral(a, b, value, precision); }),
                Text([&](char* a, char* b) {
                  return std::to_chars(a, b, value, std::chars_format::general, precision);
                }));
    }
  }
}

// 0.125 needs five characters and gets three. As with to_chars, the failure is reported with ptr
// at the end of the buffer.
TEST(NumberTextTest, TooSmallABufferIsRefused) {
  char buffer[3];
  auto result = ToCharsShortest(buffer, buffer + sizeof buffer, 0.125);
  EXPECT_EQ(result.ec, std::errc::value_too_large);
  EXPECT_EQ(result.ptr, buffer + sizeof buffer);
}

template <class T>
void ExpectSameReadingAsStandard(const std::string& text) {
  // Both start from the same unlikely value, since from_chars leaves its target alone when it
  // fails: after a refused text such as "+1" mine must still be -7.
  T mine = T(-7);
  T theirs = T(-7);
  const char* end = text.data() + text.size();
  auto a = FromChars(text.data(), end, mine);
  auto b = std::from_chars(text.data(), end, theirs);
  EXPECT_EQ(a.ec, b.ec) << text;
  // Compared as offsets, so a failure shows how far each reader got.
  EXPECT_EQ(a.ptr - text.data(), b.ptr - text.data()) << text;
  // For a NaN only being one counts, not its payload. Other values are compared by bits, which
  // tells -0 from 0.
  if (std::isnan(theirs)) {
    EXPECT_TRUE(std::isnan(mine)) << text;
  } else {
    EXPECT_EQ(std::bit_cast<Bits<T>>(mine), std::bit_cast<Bits<T>>(theirs)) << text;
  }
}

// Besides plain numbers the list has texts that stop early ("1e+" reads as 1 and ends before the
// e), texts that are refused (" 1", "-") and values near the limits: 3.5e38 fits a double but
// overflows a float.
TEST(NumberTextTest, TextReadAsTheStandardLibraryReadsIt) {
  const std::vector<std::string> texts = {"0",
                                          "-0",
                                          "1.5",
                                          ".5",
                                          "5.",
                                          "1e5",
                                          "1E+5",
                                          "1e-5",
                                          "1e",
                                          "1e+",
                                          "-.5e2x",
                                          "+1",
                                          " 1",
                                          "",
                                          "-",
                                          ".",
                                          "inf",
                                          "-INF",
                                          "infinity",
                                          "infinit",
                                          "nan",
                                          "NaN(abc)",
                                          "nan(",
                                          "0x10",
                                          "12abc",
                                          "1e400",
                                          "1e-400",
                                          "3.4e38",
                                          "3.5e38",
                                          "1e-45",
                                          "1e-50",
                                          "0.000",
                                          "0e999999",
                                          "2.2250738585072011e-308",
                                          "123456789012345678901234567890",
                                          "0.1000000000000000055511151231257827",
                                          "1..2",
                                          "e5"};
  for (const std::string& text : texts) {
    ExpectSameReadingAsStandard<double>(text);
    ExpectSameReadingAsStandard<float>(text);
  }
}

TEST(NumberTextTest, WrittenTextReadsBackAsTheSameValue) {
  for (double value : Samples<double>()) {
    // A NaN never equals itself, so the comparison below would fail for it.
    if (!std::isfinite(value)) continue;
    std::string text = Text([&](char* a, char* b) { return ToCharsShortest(a, b, value); });
    double back = 0;
    FromChars(text.data(), text.data() + text.size(), back);
    EXPECT_EQ(back, value) << text;
  }
}

}  // namespace
