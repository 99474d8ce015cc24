/*
 * Tests the text form of input events: parsing a script, formatting events back into text, and
 * expanding taps and drags into down, move and up events at a fixed step. Parsing keeps file order
 * and names the line in an error; sorting by time happens only in the expansion. Formatting must
 * lose nothing, so round trips are compared bit for bit through ExpectIdentical. Two tests feed
 * random events and mangled text from fixed seeds, so a failure can be repeated.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "app/InputScript.h"

namespace {

using Kind = InputEvent::Kind;

// Fields a kind does not use stay 0. The parser must leave them at 0 too, since ExpectIdentical
// compares them whatever the kind.
InputEvent Event(double time, Kind kind, float x = 0, float y = 0, float x2 = 0, float y2 = 0,
                 double duration = 0) {
  InputEvent e;
  e.time = time;
  e.kind = kind;
  e.x = x;
  e.y = y;
  e.x2 = x2;
  e.y2 = y2;
  e.duration = duration;
  return e;
}

// Bit-for-bit, so -0 and 0 differ and nothing is lost to rounding.
void ExpectIdentical(const InputEvent& a, const InputEvent& b) {
  EXPECT_EQ(std::bit_cast<uint64_t>(a.time), std::bit_cast<uint64_t>(b.time)) << a.time;
  EXPECT_EQ(a.kind, b.kind);
  EXPECT_EQ(std::bit_cast<uint32_t>(a.x), std::bit_cast<uint32_t>(b.x)) << a.x;
  EXPECT_EQ(std::bit_cast<uint32_t>(a.y), std::bit_cast<uint32_t>(b.y)) << a.y;
  EXPECT_EQ(std::bit_cast<uint32_t>(a.x2), std::bit_cast<uint32_t>(b.x2)) << a.x2;
  EXPECT_EQ(std::bit_cast<uint32_t>(a.y2), std::bit_cast<uint32_t>(b.y2)) << a.y2;
  EXPECT_EQ(std::bit_cast<uint64_t>(a.duration), std::bit_cast<uint64_t>(b.duration));
}

struct GoodLine {
  std::string line;
  InputEvent expected;
};

// Tabs separate fields like spaces, '#' starts a comment even without a space before it, and one
// trailing carriage return is dropped. A time or duration of -0 comes back as 0, whereas a
// coordinate keeps its sign, as the round-trip test shows. Coordinates are floats and times are
// doubles, hence 0.1f beside 0.1 in the last case.
TEST(InputScriptTest, ParsesGoodLines) {
  const std::vector<GoodLine> cases = {
      {"0 down 1 2", Event(0, Kind::Down, 1, 2)},
      {"1.5 move -3 4.25", Event(1.5, Kind::Move, -3, 4.25f)},
      {"2 up 0 0", Event(2, Kind::Up)},
      {"3 tap 540 960", Event(3, Kind::Tap, 540, 960)},
      {"4 drag 1 2 3 4 0.5", Event(4, Kind::Drag, 1, 2, 3, 4, 0.5)},
      {"5 back", Event(5, Kind::Back)},
      {"\t6\ttap \t1\t2\t ", Event(6, Kind::Tap, 1, 2)},
      {"7 tap 1 2 # pressed play", Event(7, Kind::Tap, 1, 2)},
      {"7 tap 1 2#pressed", Event(7, Kind::Tap, 1, 2)},
      {"8 tap 1 2\r", Event(8, Kind::Tap, 1, 2)},
      {"1e2 tap 1e3 -1e-3", Event(100, Kind::Tap, 1000, -1e-3f)},
      {".5 tap 1. 2", Event(0.5, Kind::Tap, 1, 2)},
      {"0 drag 0 0 10 10 3600", Event(0, Kind::Drag, 0, 0, 10, 10, 3600)},
      {"0 drag 0 0 1 1 0", Event(0, Kind::Drag, 0, 0, 1, 1, 0)},
      {"-0 back", Event(0, Kind::Back)},
      {"0 drag 0 0 1 1 -0", Event(0, Kind::Drag, 0, 0, 1, 1, 0)},
      {"0.1 tap 0.1 3.4e38", Event(0.1, Kind::Tap, 0.1f, 3.4e38f)},
  };
  for (const GoodLine& c : cases) {
    SCOPED_TRACE(c.line);
    const InputScriptResult r = ParseInputScript(c.line);
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_EQ(r.events.size(), 1u);
    ExpectIdentical(r.events[0], c.expected);
  }
}

struct BadLine {
  std::string line;
  std::string mentions;
};

// "got 3" counts the time and the event name as fields, so "1 tap 1" has three. 1e39 would fit a
// double but not the float a coordinate is stored in. A vertical tab does not separate fields, so
// "1\vtap" is quoted whole as the time. Of two carriage returns only the last is dropped, and the
// other spoils Y.
TEST(InputScriptTest, RejectsBadLinesNamingTheLine) {
  using namespace std::string_literals;
  // The s suffix on the last case keeps its null byte; a plain literal would end the string there.
  const std::vector<BadLine> cases = {
      {"abc tap 1 2", "time 'abc'"},
      {"-1 tap 1 2", "time '-1'"},
      {"nan tap 1 2", "time 'nan'"},
      {"inf back", "time 'inf'"},
      {"1e999 back", "time '1e999'"},
      {"1s back", "time '1s'"},
      {"+1 back", "time '+1'"},
      {"1", "missing the event"},
      {"1 hop 1 2", "unknown event 'hop'"},
      {"1 TAP 1 2", "unknown event 'TAP'"},
      {"1 tap", "T tap X Y"},
      {"1 tap 1", "got 3"},
      {"1 tap 1 2 3", "got 5"},
      {"1 back 2", "T back"},
      {"1 drag 0 0 1 1", "T drag X1 Y1 X2 Y2 SECONDS"},
      {"1 tap 1 2 3 4 5 6 7 8", "too many fields"},
      {"1 tap x 2", "X 'x'"},
      {"1 tap 1 2x", "Y '2x'"},
      {"1 tap +1 2", "X '+1'"},
      {"1 tap 0x1 2", "X '0x1'"},
      {"1 tap nan 2", "X 'nan'"},
      {"1 down 1 -inf", "Y '-inf'"},
      {"1 tap 1e39 2", "X '1e39'"},
      {"1 drag 0 q 1 1 1", "Y1 'q'"},
      {"1 drag 0 0 1 1e40 1", "Y2 '1e40'"},
      {"1 drag 0 0 1 1 -1", "SECONDS '-1'"},
      {"1 drag 0 0 1 1 3600.5", "SECONDS '3600.5'"},
      {"1 drag 0 0 1 1 nan", "SECONDS 'nan'"},
      {"1\vtap 1 2", "time '1\\x0btap'"},
      {"1 tap 1 2\r\r", "Y '2\\x0d'"},
      {"1 tap 1\0 2"s, "X '1\\x00'"},
  };
  for (const BadLine& c : cases) {
    SCOPED_TRACE(c.line);
    // Two good lines and a comment first, so the failing line is line 4.
    const InputScriptResult r = ParseInputScript("0 back\n# note\n0.5 tap 1 2\n" + c.line + "\n");
    ASSERT_FALSE(r.ok);
    // A failure gives back no events, not even those from the good lines before it.
    EXPECT_TRUE(r.events.empty());
    EXPECT_EQ(r.error.rfind("line 4: ", 0), 0u) << r.error;
    EXPECT_NE(r.error.find(c.mentions), std::string::npos) << r.error;
  }
}

// The times 5, 1, 2 must stay in that order. The last line has no newline and must still count.
TEST(InputScriptTest, SkipsCommentsAndBlankLinesAndKeepsFileOrder) {
  const std::string text =
      "# recorded run\n"
      "\n"
      "   \t \n"
      "5 back   # late first\r\n"
      "#0 tap 1 1\n"
      "1 tap 10 20 # tap # twice\r\n"
      "\r\n"
      "2 up 3 4";  // no final newline
  const InputScriptResult r = ParseInputScript(text);
  ASSERT_TRUE(r.ok) << r.error;
  ASSERT_EQ(r.events.size(), 3u);
  ExpectIdentical(r.events[0], Event(5, Kind::Back));
  ExpectIdentical(r.events[1], Event(1, Kind::Tap, 10, 20));
  ExpectIdentical(r.events[2], Event(2, Kind::Up, 3, 4));

  // A script with no events is valid, not an error.
  EXPECT_TRUE(ParseInputScript("").ok);
  EXPECT_TRUE(ParseInputScript("\n\n# only comments\n").events.empty());
}

TEST(InputScriptTest, LimitsLineLengthAndEventCount) {
  std::string longest = "0 back #";
  // Filled with comment text to exactly the longest allowed line. The "\r\n" after it must not
  // count towards the length, while one more x must be refused.
  longest.resize(kMaxInputLineLength, 'x');
  EXPECT_TRUE(ParseInputScript(longest + "\r\n").ok);
  const InputScriptResult tooLong = ParseInputScript("0 back\n" + longest + "x\n");
  ASSERT_FALSE(tooLong.ok);
  EXPECT_EQ(tooLong.error.rfind("line 2: ", 0), 0u) << tooLong.error;

  std::string many;
  for (size_t i = 0; i < kMaxInputEvents; ++i) many += "0 back\n";
  const InputScriptResult atLimit = ParseInputScript(many);
  ASSERT_TRUE(atLimit.ok) << atLimit.error;
  EXPECT_EQ(atLimit.events.size(), kMaxInputEvents);
  // The comment uses up a line but no event, so the first event over the limit stands on line
  // kMaxInputEvents + 2.
  const InputScriptResult over = ParseInputScript(many + "# fine\n1 back\n");
  ASSERT_FALSE(over.ok);
  EXPECT_EQ(over.error.rfind("line " + std::to_string(kMaxInputEvents + 2) + ": ", 0), 0u)
      << over.error;
}

// Floats are written with the few digits a float needs: 0.1f gives 0.1, not 0.10000000149011612 as
// it would when widened to a double. A back event leaves out its coordinates, so the 7 7 does not
// appear.
TEST(InputScriptTest, FormatsOneReadableLinePerEvent) {
  EXPECT_EQ(FormatInputEvent(Event(1.5, Kind::Tap, 3, 4)), "1.5 tap 3 4");
  EXPECT_EQ(FormatInputEvent(Event(0, Kind::Down, -0.25f, 960)), "0 down -0.25 960");
  EXPECT_EQ(FormatInputEvent(Event(2, Kind::Drag, 1, 2, 3, 4, 0.25)), "2 drag 1 2 3 4 0.25");
  EXPECT_EQ(FormatInputEvent(Event(5, Kind::Back, 7, 7)), "5 back");
  EXPECT_EQ(FormatInputScript({Event(0.1, Kind::Move, 0.1f, 2), Event(3, Kind::Up, 1, 2)}),
            "0.1 move 0.1 2\n3 up 1 2\n");
}

TEST(InputScriptTest, FormatThenParseGivesIdenticalEvents) {
  // Values at the ends of the range or hard to write briefly. 0.30000000000000004 is the next
  // double above 0.3 and would turn into 0.3 if printed with 16 digits.
  std::vector<InputEvent> events = {
      Event(0, Kind::Down, -0.0f, 0),
      Event(1.0 / 3.0, Kind::Move, 0.1f, 1.0f / 3.0f),
      Event(1e-300, Kind::Up, std::numeric_limits<float>::denorm_min(), -3.4e38f),
      Event(1e300, Kind::Tap, std::numeric_limits<float>::max(), 1e-30f),
      Event(12345.678901234567, Kind::Drag, 1.17549435e-38f, 2, 1e7f, -1e-7f, 1e-7),
      Event(7, Kind::Drag, 0, 0, 1, 1, kMaxDragSeconds),
      Event(0.30000000000000004, Kind::Back),
  };
  std::mt19937_64 rng(12345);
  // Draws raw bit patterns, so tiny, huge and negative values all come up. Infinities and NaN are
  // drawn again because the parser refuses them.
  const auto randomFloat = [&rng] {
    float f;
    do {
      f = std::bit_cast<float>(static_cast<uint32_t>(rng()));
    } while (!std::isfinite(f));
    return f;
  };
  const auto randomTime = [&rng] {
    double d;
    do {
      // The parser refuses negative times. The shift moves a 0 into the place of the double's sign
      // bit.
      d = std::bit_cast<double>(rng() >> 1);  // sign bit clear
    } while (!std::isfinite(d));
    return d;
  };
  for (int i = 0; i < 2000; ++i) {
    // The cast relies on the six kinds having the values 0 to 5.
    const auto kind = static_cast<Kind>(rng() % 6);
    std::uniform_real_distribution<double> seconds(0, kMaxDragSeconds);
    const double duration = kind == Kind::Drag ? seconds(rng) : 0;
    float x = 0, y = 0, x2 = 0, y2 = 0;
    // Only fields the kind writes out may be filled. A number in an unused field would be lost in
    // the text and fail the comparison.
    if (kind != Kind::Back) x = randomFloat(), y = randomFloat();
    if (kind == Kind::Drag) x2 = randomFloat(), y2 = randomFloat();
    events.push_back(Event(randomTime(), kind, x, y, x2, y2, duration));
  }

  const InputScriptResult r = ParseInputScript(FormatInputScript(events));
  ASSERT_TRUE(r.ok) << r.error;
  ASSERT_EQ(r.events.size(), events.size());
  for (size_t i = 0; i < events.size(); ++i) {
    SCOPED_TRACE(FormatInputEvent(events[i]));
    ExpectIdentical(r.events[i], events[i]);
  }
}

// For scripts that must both parse and expand. The error starts as "stale", so finding it empty
// proves that a success clears it.
std::vector<InputEvent> Expand(const std::string& script, double step) {
  const InputScriptResult r = ParseInputScript(script);
  EXPECT_TRUE(r.ok) << r.error;
  std::string error = "stale";
  std::vector<InputEvent> out = ExpandInputEvents(r.events, step, &error);
  EXPECT_EQ(error, "");
  return out;
}

TEST(InputScriptTest, ExpandsTapIntoDownThenUpOneStepLater) {
  const std::vector<InputEvent> out = Expand("2 tap 30 40", 0.25);
  ASSERT_EQ(out.size(), 2u);
  ExpectIdentical(out[0], Event(2, Kind::Down, 30, 40));
  ExpectIdentical(out[1], Event(2.25, Kind::Up, 30, 40));
}

// 0.5 seconds at a step of 0.125 makes four moves, each a quarter of the way. With the down and an
// up one step after the last move, that is six events. The step is a power of two, so the times
// are exact and can be compared bit for bit.
TEST(InputScriptTest, ExpandsDragIntoMovesEndingExactlyAtTheEndPoint) {
  const std::vector<InputEvent> out = Expand("1 drag 0 0 10 20 0.5", 0.125);
  ASSERT_EQ(out.size(), 6u);
  ExpectIdentical(out[0], Event(1, Kind::Down, 0, 0));
  ExpectIdentical(out[1], Event(1.125, Kind::Move, 2.5, 5));
  ExpectIdentical(out[2], Event(1.25, Kind::Move, 5, 10));
  ExpectIdentical(out[3], Event(1.375, Kind::Move, 7.5, 15));
  ExpectIdentical(out[4], Event(1.5, Kind::Move, 10, 20));
  ExpectIdentical(out[5], Event(1.625, Kind::Up, 10, 20));
}

TEST(InputScriptTest, ExpandsDragsWhoseLengthIsNotAWholeNumberOfSteps) {
  struct Case {
    std::string script;
    double step;
    // Moves only; the down and the up make the "+ 2" in the size check.
    std::vector<double> moveTimes;
  };
  const std::vector<Case> cases = {
      {"0 drag 0 0 1 0 0.25", 0.1, {0.1, 0.2, 0.25}},
      {"0 drag 0 0 1 0 0.3", 0.1, {0.1, 0.2, 0.3}},
      // 0.07 / 0.01 is a hair over 7 in doubles: still seven moves, not a stray eighth.
      {"0 drag 0 0 1 0 0.07", 0.01, {0.01, 0.02, 0.03, 0.04, 0.05, 0.06, 0.07}},
      {"0 drag 0 0 1 0 0.05", 0.1, {0.05}},
      {"0 drag 0 0 1 0 0", 0.1, {0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    const std::vector<InputEvent> out = Expand(c.script, c.step);
    ASSERT_EQ(out.size(), c.moveTimes.size() + 2);
    ExpectIdentical(out.front(), Event(0, Kind::Down, 0, 0));
    for (size_t i = 0; i < c.moveTimes.size(); ++i) {
      EXPECT_EQ(out[i + 1].kind, Kind::Move);
      EXPECT_NEAR(out[i + 1].time, c.moveTimes[i], 1e-12);
      const double end = c.moveTimes.back();
      // The drag runs from 0 to 1, so x is the share of time gone: 0.1 of 0.25 gives 0.4. With no
      // length that would divide by zero, and the single move is already at the end, so 1 is
      // expected.
      EXPECT_NEAR(out[i + 1].x, end == 0 ? 1 : c.moveTimes[i] / end, 1e-6);
    }
    // The end point must be hit exactly, not within a tolerance. The event's own time is passed
    // in, so only the other fields are tested here.
    ExpectIdentical(out[out.size() - 2], Event(out[out.size() - 2].time, Kind::Move, 1, 0));
    EXPECT_EQ(out.back().kind, Kind::Up);
    EXPECT_NEAR(out.back().time, c.moveTimes.back() + c.step, 1e-12);
    EXPECT_EQ(out.back().x, 1.0f);
  }
}

// Three events meet at time 1: the tap's down, the drag's last move and the back. They keep the
// order of their script lines, and so do the two ups at 1.5.
TEST(InputScriptTest, ExpandSortsByTimeKeepingScriptOrderForTies) {
  const std::vector<InputEvent> out = Expand(
      "1 tap 5 5\n"
      "0 drag 0 0 10 0 1\n"
      "1 back\n"
      "0.25 down 7 7\n",
      0.5);
  const std::vector<InputEvent> expected = {
      Event(0, Kind::Down, 0, 0), Event(0.25, Kind::Down, 7, 7), Event(0.5, Kind::Move, 5, 0),
      Event(1, Kind::Down, 5, 5), Event(1, Kind::Move, 10, 0),   Event(1, Kind::Back),
      Event(1.5, Kind::Up, 5, 5), Event(1.5, Kind::Up, 10, 0),
  };
  ASSERT_EQ(out.size(), expected.size());
  for (size_t i = 0; i < out.size(); ++i) {
    SCOPED_TRACE(i);
    ExpectIdentical(out[i], expected[i]);
  }
}

TEST(InputScriptTest, ExpandRefusesBadStepsInvalidEventsAndOversizedResults) {
  const std::vector<InputEvent> tap = {Event(0, Kind::Tap, 1, 1)};
  // NaN compares false with everything, so a check for step <= 0 alone would let it through.
  for (const double step : {0.0, -0.1, std::nan(""), std::numeric_limits<double>::infinity()}) {
    std::string error;
    EXPECT_TRUE(ExpandInputEvents(tap, step, &error).empty()) << step;
    EXPECT_NE(error, "") << step;
  }
  EXPECT_TRUE(ExpandInputEvents(tap, 0).empty());  // no error out-parameter is fine too

  // Built by hand, because the parser refuses such values and a script could not carry them this
  // far.
  const std::vector<std::vector<InputEvent>> invalid = {
      {Event(std::nan(""), Kind::Back)},
      {Event(0, Kind::Tap, std::numeric_limits<float>::infinity(), 0)},
      {Event(0, Kind::Drag, 0, 0, 1, 1, -1)},
      {Event(0, Kind::Drag, 0, 0, 1, 1, kMaxDragSeconds * 2)},
      {Event(0, static_cast<Kind>(99))},
  };
  for (const std::vector<InputEvent>& events : invalid) {
    std::string error;
    EXPECT_TRUE(ExpandInputEvents(events, 0.1, &error).empty());
    // Events are counted from 1 in the message.
    EXPECT_NE(error.find("event 1"), std::string::npos) << error;
  }

  std::string error;
  const std::vector<InputEvent> oneLongDrag = {Event(0, Kind::Drag, 0, 0, 1, 1, kMaxDragSeconds)};
  EXPECT_TRUE(ExpandInputEvents(oneLongDrag, 1e-4, &error).empty());
  EXPECT_NE(error, "");
  // 5e-324 is the smallest positive double, so dividing the drag's length by it gives infinity.
  // That must be refused too, not turned into an integer count.
  EXPECT_TRUE(ExpandInputEvents(oneLongDrag, 5e-324, &error).empty());
  EXPECT_NE(error, "");
  // At 60 fps one such drag fits, thirty of them do not.
  EXPECT_EQ(ExpandInputEvents(oneLongDrag, 1.0 / 60, &error).size(), 216002u);
  // 3600 seconds at 60 steps a second make 216000 moves, plus the down and the up. This success
  // must also clear the error left by the calls before.
  EXPECT_EQ(error, "");
  // Each drag fits alone, but together they make 30 * 216002 = 6480060 events, so the limit
  // applies to the sum.
  const std::vector<InputEvent> thirty(30, oneLongDrag[0]);
  EXPECT_TRUE(ExpandInputEvents(thirty, 1.0 / 60, &error).empty());
  EXPECT_NE(error.find(std::to_string(kMaxExpandedInputEvents)), std::string::npos) << error;
}

// Either outcome is fine for a damaged script. A refusal must name a line, and whatever is
// accepted must survive formatting and parsing unchanged and expand at 60 steps a second without
// an error.
TEST(InputScriptTest, MangledScriptsEitherFailOrRoundTrip) {
  const std::string seed =
      "0 down 1 2\n1.5 move -3 4\n2 up 0 0 # c\n3 tap 5 6\r\n4 drag 1 2 3 4 0.5\n5 back\n";
  // Characters that occur in scripts and numbers, so an insertion often leaves a line that is
  // almost valid.
  const std::string alphabet = "0123456789.-+eE xX#\t\r\ndownmovuptagrbckinf";
  std::mt19937 rng(7);
  int parsed = 0;
  for (int i = 0; i < 3000; ++i) {
    std::string text = seed;
    const int edits = 1 + static_cast<int>(rng() % 4);
    for (int k = 0; k < edits; ++k) {
      // May equal the length, which suits an insertion at the end. The other two edits check for
      // it, as no character stands there.
      const size_t at = rng() % (text.size() + 1);
      switch (rng() % 3) {
        case 0:
          text.insert(text.begin() + static_cast<std::ptrdiff_t>(at),
                      alphabet[rng() % alphabet.size()]);
          break;
        case 1:
          if (at < text.size()) text.erase(at, 1);
          break;
        default:
          if (at < text.size()) text[at] = static_cast<char>(rng() % 256);
          break;
      }
    }
    const InputScriptResult r = ParseInputScript(text);
    if (!r.ok) {
      EXPECT_EQ(r.error.rfind("line ", 0), 0u) << r.error;
      continue;
    }
    ++parsed;
    const InputScriptResult again = ParseInputScript(FormatInputScript(r.events));
    ASSERT_TRUE(again.ok) << again.error;
    ASSERT_EQ(again.events.size(), r.events.size());
    for (size_t e = 0; e < r.events.size(); ++e) ExpectIdentical(again.events[e], r.events[e]);
    std::string error;
    ExpandInputEvents(r.events, 1.0 / 60, &error);
    EXPECT_EQ(error, "");
  }
  // If every script were refused, no round trip would have been tested.
  EXPECT_GT(parsed, 0);
}

}  // namespace
