/*
 * Checks how ParseCommandLine turns an argv into Options or an error text, and that Usage agrees
 * with the parser. Tables of argument lists go through Parse, which builds an argv like the one a
 * main function receives. Accepted lines are compared with default options edited by the case's
 * own function, so an unrelated option that changes by accident fails too. Rejected lines are
 * checked by fragments their error must contain. The remaining tests cover long or unprintable
 * values, odd pairs of argc and argv, and the flags named in the usage text.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "app/CommandLine.h"

namespace {

// The pointers borrow from args, which outlives the call. The count leaves out the closing null:
// {"--seed", "42"} gives a vector of four entries and an argc of 3.
ParseResult Parse(const std::vector<std::string>& args) {
  std::vector<const char*> argv = {"posewall"};
  for (const std::string& a : args) argv.push_back(a.c_str());
  argv.push_back(nullptr);
  return ParseCommandLine(static_cast<int>(argv.size()) - 1, argv.data());
}

// Brackets keep empty arguments and spaces visible in a trace: {"--data-dir", ""} gives
// [--data-dir][].
std::string Join(const std::vector<std::string>& args) {
  std::string out;
  for (const std::string& a : args) out += "[" + a + "]";
  return out;
}

// Uses EXPECT rather than ASSERT, so one run reports all the listed fields that differ. A new
// option is compared only once it has a line here.
void ExpectSameOptions(const Options& a, const Options& b) {
  EXPECT_EQ(a.headless, b.headless);
  EXPECT_EQ(a.dataDir, b.dataDir);
  EXPECT_EQ(a.assetsDir, b.assetsDir);
  EXPECT_EQ(a.seed, b.seed);
  EXPECT_EQ(a.seedSet, b.seedSet);
  EXPECT_EQ(a.width, b.width);
  EXPECT_EQ(a.height, b.height);
  EXPECT_EQ(a.runSeconds, b.runSeconds);
  EXPECT_EQ(a.inputFile, b.inputFile);
  EXPECT_EQ(a.recordFile, b.recordFile);
  EXPECT_EQ(a.dumpFile, b.dumpFile);
  EXPECT_EQ(a.screenshotFile, b.screenshotFile);
  EXPECT_EQ(a.autoplay, b.autoplay);
  EXPECT_EQ(a.virtualClock, b.virtualClock);
  EXPECT_EQ(a.logLevel, b.logLevel);
  EXPECT_EQ(a.help, b.help);
  EXPECT_EQ(a.version, b.version);
}

struct GoodCase {
  std::vector<std::string> args;
  std::function<void(Options&)> expect;  // edits the defaults into the expected options
};

// Shared by the two long cases, one with separate values and one with '=' in reverse order, so
// both must give the same options. virtualClock keeps its default because neither line passes
// --virtual-clock.
void Everything(Options& o) {
  o.headless = true;
  o.dataDir = "/tmp/d";
  o.assetsDir = "assets";
  o.seed = 42;
  o.seedSet = true;
  o.width = 720;
  o.height = 1280;
  o.runSeconds = 12.5;
  o.inputFile = "in.txt";
  o.recordFile = "rec.txt";
  o.dumpFile = "dump.json";
  o.screenshotFile = "shot.png";
  o.autoplay = true;
  o.logLevel = "warning";
  o.help = true;
  o.version = true;
}

// Includes the largest values that must pass: the top of the 64-bit unsigned range for the seed
// and 16384 for each side of the size. For "--seed 0" it is seedSet that tells an explicit 0 from
// no seed at all.
TEST(CommandLineTest, AcceptsGoodCommandLines) {
  const std::vector<GoodCase> cases = {
      {{}, [](Options&) {}},
      {{"--headless"}, [](Options& o) { o.headless = true; }},
      {{"--virtual-clock"}, [](Options& o) { o.virtualClock = true; }},
      {{"--headless",   "--data-dir", "/tmp/d",      "--assets",      "assets", "--seed",
        "42",           "--size",     "720x1280",    "--run-seconds", "12.5",   "--input",
        "in.txt",       "--record",   "rec.txt",     "--autoplay",    "--dump", "dump.json",
        "--screenshot", "shot.png",   "--log-level", "warning",       "--help", "--version"},
       Everything},
      {{"--version", "--help", "--log-level=warning", "--screenshot=shot.png", "--dump=dump.json",
        "--autoplay", "--record=rec.txt", "--input=in.txt", "--run-seconds=12.5", "--size=720x1280",
        "--seed=42", "--assets=assets", "--data-dir=/tmp/d", "--headless"},
       Everything},
      {{"--seed", "0"}, [](Options& o) { o.seedSet = true; }},
      {{"--seed", "007"}, [](Options& o) { o.seed = 7, o.seedSet = true; }},
      {{"--seed", "18446744073709551615"},
       [](Options& o) { o.seed = 18446744073709551615u, o.seedSet = true; }},
      {{"--size", "1x1"}, [](Options& o) { o.width = 1, o.height = 1; }},
      {{"--size", "16384x16384"}, [](Options& o) { o.width = 16384, o.height = 16384; }},
      {{"--run-seconds", "0"}, [](Options& o) { o.runSeconds = 0; }},
      {{"--run-seconds", "-0"}, [](Options& o) { o.runSeconds = 0; }},
      {{"--run-seconds", "1e3"}, [](Options& o) { o.runSeconds = 1000; }},
      {{"--run-seconds", ".25"}, [](Options& o) { o.runSeconds = 0.25; }},
      {{"--log-level", "info"}, [](Options& o) { o.logLevel = "info"; }},
      {{"--log-level", "error"}, [](Options& o) { o.logLevel = "error"; }},
      // A value may itself start with "--" or contain '=' when given after '='.
      {{"--input=--odd name"}, [](Options& o) { o.inputFile = "--odd name"; }},
      {{"--data-dir=a=b"}, [](Options& o) { o.dataDir = "a=b"; }},
      {{"--dump", "-"}, [](Options& o) { o.dumpFile = "-"; }},
  };
  for (const GoodCase& c : cases) {
    SCOPED_TRACE(Join(c.args));
    const ParseResult r = Parse(c.args);
    // ASSERT leaves the whole test, so the cases after a refused line do not run.
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.error, "");
    Options expected;
    // Edits a fresh set of defaults, so a field the case does not touch is checked against its
    // default.
    c.expect(expected);
    ExpectSameOptions(r.options, expected);
    // -0 and 0 compare equal, so ExpectSameOptions cannot tell them apart, but the sign bit can.
    // The "--run-seconds -0" case needs this: its value must be stored as plain 0.
    EXPECT_FALSE(std::signbit(r.options.runSeconds) && r.options.runSeconds == 0);
  }
}

struct BadCase {
  std::vector<std::string> args;
  std::vector<std::string> mentions;  // each must appear in the error
};

// The limits are tried one step past the edge: 18446744073709551616 for the seed and 16385 for a
// side. A separate value may not start with "--", so "--input --record x" fails as a missing value
// instead of taking --record as a file name. "--seed -1" has a single dash and must be quoted as a
// bad value.
TEST(CommandLineTest, RejectsBadCommandLinesNamingFlagAndValue) {
  const std::vector<BadCase> cases = {
      {{"--nope"}, {"unknown flag", "--nope"}},
      {{"--nope=3"}, {"unknown flag", "--nope"}},
      {{"-h"}, {"unknown flag", "-h"}},
      {{"--"}, {"unknown flag", "'--'"}},
      {{"--HEADLESS"}, {"--HEADLESS"}},
      {{"level.txt"}, {"unexpected argument", "level.txt"}},
      {{"--headless", "extra"}, {"extra"}},
      {{"-"}, {"unexpected argument", "'-'"}},
      {{"--seed"}, {"--seed", "last argument"}},
      {{"--headless", "--dump"}, {"--dump", "last argument"}},
      {{"--seed="}, {"--seed", "needs a value"}},
      {{"--data-dir", ""}, {"--data-dir", "needs a value"}},
      {{"--input", "--record", "x"}, {"--input", "needs a value", "--record"}},
      {{"--seed", "-1"}, {"--seed", "'-1'"}},
      {{"--seed", "abc"}, {"--seed", "'abc'"}},
      {{"--seed", "+1"}, {"--seed", "'+1'"}},
      {{"--seed", " 1"}, {"--seed", "' 1'"}},
      {{"--seed", "12abc"}, {"--seed", "'12abc'"}},
      {{"--seed", "1.5"}, {"--seed", "'1.5'"}},
      {{"--seed", "0x10"}, {"--seed", "'0x10'"}},
      {{"--seed", "18446744073709551616"}, {"--seed", "'18446744073709551616'"}},
      {{"--size", "0x10"}, {"--size", "'0x10'"}},
      {{"--size", "10x0"}, {"--size", "'10x0'"}},
      {{"--size", "16385x10"}, {"--size", "'16385x10'"}},
      {{"--size", "10x16385"}, {"--size", "'10x16385'"}},
      {{"--size", "-5x10"}, {"--size", "'-5x10'"}},
      {{"--size", "10"}, {"--size", "'10'"}},
      {{"--size", "10x"}, {"--size", "'10x'"}},
      {{"--size", "x10"}, {"--size", "'x10'"}},
      {{"--size", "10x10x10"}, {"--size", "'10x10x10'"}},
      {{"--size", "10X10"}, {"--size", "'10X10'"}},
      {{"--size", "10x10 "}, {"--size", "'10x10 '"}},
      {{"--size", "99999999999x10"}, {"--size", "'99999999999x10'"}},
      {{"--run-seconds", "-1"}, {"--run-seconds", "'-1'"}},
      {{"--run-seconds", "nan"}, {"--run-seconds", "'nan'"}},
      {{"--run-seconds", "inf"}, {"--run-seconds", "'inf'"}},
      {{"--run-seconds", "1e999"}, {"--run-seconds", "'1e999'"}},
      {{"--run-seconds", "5s"}, {"--run-seconds", "'5s'"}},
      {{"--run-seconds", "0x10"}, {"--run-seconds", "'0x10'"}},
      {{"--log-level", "debug"}, {"--log-level", "'debug'"}},
      {{"--log-level", "INFO"}, {"--log-level", "'INFO'"}},
      {{"--headless=1"}, {"--headless", "takes no value", "'1'"}},
      {{"--help="}, {"--help", "takes no value"}},
      {{"--headless", "--headless"}, {"--headless", "given twice"}},
      {{"--seed", "1", "--seed=2"}, {"--seed", "given twice"}},
      {{"--input", "a", "--input", "a"}, {"--input", "given twice"}},
  };
  for (const BadCase& c : cases) {
    SCOPED_TRACE(Join(c.args));
    const ParseResult r = Parse(c.args);
    ASSERT_FALSE(r.ok);
    // Fragments are looked for one by one, so the wording between them may change without breaking
    // the test.
    for (const std::string& m : c.mentions)
      EXPECT_NE(r.error.find(m), std::string::npos) << r.error;
  }
}

// Errors quote the value, so its length and raw bytes must not carry over. 100000 digits must
// still give an error under 300 bytes.
TEST(CommandLineTest, ErrorMessagesStayShortAndPrintable) {
  const std::string huge(100000, '7');
  const ParseResult longValue = Parse({"--size", huge});
  ASSERT_FALSE(longValue.ok);
  EXPECT_LT(longValue.error.size(), 300u);

  // A newline would split the message over two lines, and a terminal would act on the escape
  // sequence. Both bytes must come out as visible text, \x0a and \x1b, with the characters around
  // them kept.
  const ParseResult control = Parse({"--log-level", "a\nb\x1b[2J"});
  ASSERT_FALSE(control.ok);
  EXPECT_EQ(control.error.find('\n'), std::string::npos);
  EXPECT_EQ(control.error.find('\x1b'), std::string::npos);
  EXPECT_NE(control.error.find("a\\x0ab\\x1b[2J"), std::string::npos) << control.error;
}

TEST(CommandLineTest, ToleratesDegenerateArgv) {
  EXPECT_TRUE(ParseCommandLine(0, nullptr).ok);
  const char* onlyProgram[] = {"posewall", nullptr};
  EXPECT_TRUE(ParseCommandLine(1, onlyProgram).ok);
  // An argc that overstates argv stops at the terminating null.
  const char* shortArgv[] = {"posewall", "--headless", nullptr};
  // The array ends with the null at index 2, yet argc says 5, so indices 3 and 4 lie outside it
  // and must not be read.
  const ParseResult r = ParseCommandLine(5, shortArgv);
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_TRUE(r.options.headless);
  const char* dangling[] = {"posewall", "--seed", nullptr};
  // The null right after --seed ends the line, so the flag has no value and the parse must fail.
  EXPECT_FALSE(ParseCommandLine(5, dangling).ok);
}

// Checked both ways: the listed flags must appear in the usage text, and flags found in the text
// must be known to the parser. The list is kept by hand, so a new flag has to be added to it to be
// covered.
TEST(CommandLineTest, UsageListsEveryFlagTheParserAccepts) {
  const std::string usage = Usage("posewall");
  EXPECT_EQ(usage.rfind("usage: posewall [--headless] [--data-dir DIR]", 0), 0u) << usage;
  EXPECT_NE(usage.find("[--log-level info|warning|error] [--help] [--version]"), std::string::npos);
  const std::vector<std::string> designFlags = {
      "--headless",      "--data-dir",   "--assets",    "--seed",     "--size",
      "--run-seconds",   "--input",      "--record",    "--autoplay", "--dump",
      "--virtual-clock", "--screenshot", "--log-level", "--help",     "--version"};
  for (const std::string& flag : designFlags) {
    // The bracket ties the match to a flag's entry in the synopsis, not to a mention elsewhere in
    // the text.
    EXPECT_NE(usage.find("[" + flag), std::string::npos) << flag;
  }
  // Every flag mentioned anywhere in the text is one the parser knows.
  size_t pos = 0;
  int seen = 0;
  // Takes each "--" with the letters, digits and dashes after it, so "[--data-dir DIR]" gives
  // "--data-dir". Going on from end moves at least two characters a pass, so the loop ends.
  while ((pos = usage.find("--", pos)) != std::string::npos) {
    size_t end = pos + 2;
    while (end < usage.size() &&
           (std::isalnum(static_cast<unsigned char>(usage[end])) || usage[end] == '-')) {
      ++end;
    }
    const std::string flag = usage.substr(pos, end - pos);
    pos = end;
    // The one name let through unchecked. It is not counted in seen either.
    if (flag == "--flag") continue;
    // With "=1" the same call serves flags with and without a value. The parse may still fail, as
    // --headless takes no value, but only "unknown flag" counts as a failure here.
    const ParseResult r = Parse({flag + "=1"});
    EXPECT_EQ(r.error.find("unknown flag"), std::string::npos) << flag;
    ++seen;
  }
  // A floor on the count, so the loop above cannot pass by finding nothing.
  EXPECT_GE(seen, 14);
  // The program name is shown as given, path included.
  EXPECT_EQ(Usage("/opt/pw").rfind("usage: /opt/pw [--headless]", 0), 0u);
}

}  // namespace
