/*
 * Checks Quote against a table of texts, length limits and expected results, then once with a
 * filesystem path.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/objects/Quote.h"

namespace engine {
namespace {

TEST(Quote, ControlBytesAndBackslashesShowAsHexAndLongTextIsCut) {
  struct Case {
    std::string text;
    std::size_t shown;
    std::string quoted;
  };
  // A text exactly at its limit stays whole; only a longer one is cut and gets dots. The explicit
  // length 4 keeps the null byte in the string.
  const Case cases[] = {
      {"plain", 80, "'plain'"},
      {"", 80, "''"},
      {"tab\there", 80, "'tab\\x09here'"},
      {"back\\slash", 80, "'back\\x5cslash'"},
      {std::string("nul\0", 4) + "\x7f\x1b[2J", 80, "'nul\\x00\\x7f\\x1b[2J'"},
      {"abcdefgh", 5, "'abcde...'"},
      {"abcde", 5, "'abcde'"},
      {"ключ", 80, "'ключ'"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Quote(c.text, c.shown), c.quoted) << c.text;
  }
  EXPECT_EQ(Quote(std::filesystem::path("/tmp/a b/prefs.json")), "'/tmp/a b/prefs.json'");
}

}  // namespace
}  // namespace engine
