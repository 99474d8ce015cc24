/*
 * Checks that ParseJsonText accepts good text and refuses bad or too deeply nested text by
 * returning false with a reason, without an exception reaching the caller.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "platform/assets/JsonText.h"

namespace {

struct TextCase {
  const char* text;
  bool ok;
  const char* errorPart;  // in the reason when refused
};

TEST(JsonText, ParsesGoodTextAndRefusesTheRestWithAReason) {
  // The refused texts are of two kinds: well-formed numbers too large for a double, and text that
  // is no JSON at all, such as a cut-off object or a byte pair that is not valid UTF-8.
  const TextCase cases[] = {
      {R"({"a":[1,2.5,"x"]})", true, ""},
      {"1e308", true, ""},
      // Numbers past a double are thrown by the parser as out_of_range, not as parse errors.
      {"1e400", false, "number overflow"},
      {R"({"money":-2e147483649})", false, "number overflow"},
      {"[11111111111e111111111111]", false, "number overflow"},
      {R"({"a":)", false, "not valid JSON"},
      {"\xD5\x01", false, "not valid JSON"},
      {"", false, "not valid JSON"},
  };
  for (const TextCase& c : cases) {
    nlohmann::json out;
    std::string error;
    EXPECT_EQ(engine::ParseJsonText(c.text, out, error), c.ok) << c.text;
    EXPECT_NE(error.find(c.errorPart), std::string::npos) << c.text << ": " << error;
  }
}

TEST(JsonText, NestingIsLimitedBeforeParsing) {
  // The brackets balance, so depth is the one thing wrong with this text.
  std::string deep = std::string(100000, '[') + std::string(100000, ']');
  nlohmann::json out;
  std::string error;
  EXPECT_FALSE(engine::ParseJsonText(deep, out, error));
  EXPECT_NE(error.find("nested deeper than 64"), std::string::npos) << error;
  // Exactly 64 levels is still allowed, which pins the limit from the other side.
  std::string fine = std::string(64, '[') + std::string(64, ']');
  EXPECT_TRUE(engine::ParseJsonText(fine, out, error)) << error;
}

}  // namespace
