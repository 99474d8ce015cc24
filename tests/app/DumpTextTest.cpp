/*
 * Writes a dump whose log holds bytes that are not UTF-8, then parses the file to check that they
 * were replaced.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "TestContext.h"
#include "app/Dump.h"

namespace {

namespace fs = std::filesystem;
using engine::testing::TestContext;

// A warning quoting a garbage preferences file once made writing the dump throw at exit.
TEST(DumpText, LogLinesThatAreNotUtf8StillGiveAWholeDump) {
  TestContext ctx;
  ctx.log().Warning("preferences file is not valid JSON (last read: '\xD5')");
  // FF and FE never occur in UTF-8, and E2 82 starts a three-byte character whose last byte is
  // missing.
  ctx.log().Warning(std::string("path '/tmp/\xFF\xFE' and a cut \xE2\x82 sequence"));
  const fs::path file = fs::path(::testing::TempDir()) / "posewall_dump_text.json";
  std::string error;
  ASSERT_TRUE(WriteDump(BuildDump(ctx.engine()), file.string(), error)) << error;

  std::ifstream in(file, std::ios::binary);
  nlohmann::json dump = nlohmann::json::parse(in);
  // Counts lines, not replacements: the second warning has several bad bytes but adds one.
  int replaced = 0;
  for (const auto& line : dump["log"]) {
    if (line["text"].get<std::string>().find("\xEF\xBF\xBD") != std::string::npos) ++replaced;
  }
  EXPECT_EQ(replaced, 2) << "bad bytes become U+FFFD, the rest of each line is kept";
  fs::remove(file);
}

}  // namespace
