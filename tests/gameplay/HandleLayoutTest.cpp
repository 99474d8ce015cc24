/*
 * Checks HandleLayout::Spread on small hand-written layouts of rings and faces. Each case is
 * spread once, then every pair of rings and every free ring against every face is tested for
 * overlap. Held rings must not move at all, and free rings must stay on their anchors when nothing
 * was crowded to begin with.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gameplay/HandleLayout.h"

namespace {

using Ring = HandleLayout::Ring;
using Disc = HandleLayout::Disc;

constexpr float kGap = 3.f;

Ring R(float x, float y, float radius = 10.f) {
  Ring r;
  r.anchor = {x, y};
  r.radius = radius;
  return r;
}

// The held position can differ from the anchor: Held(0, 0, {30, 0}) belongs to the origin but
// starts on the spot of a ring anchored at x 30.
Ring Held(float x, float y, glm::vec2 at) {
  Ring r = R(x, y);
  r.fixed = true;
  r.at = at;
  return r;
}

// Where a ring is before the spread: a held one where it is held, a free one on its point.
glm::vec2 Start(const Ring& r) {
  return r.fixed ? r.at : r.anchor;
}

struct SpreadCase {
  std::string name;
  std::vector<Ring> rings;
  std::vector<Disc> faces;
};

class HandleLayoutTest : public ::testing::TestWithParam<SpreadCase> {};

TEST_P(HandleLayoutTest, NoRingOverlapsAnotherOrAFaceAndFreeRingsStayOnTheirSpot) {
  // A copy, because Spread moves the rings in place and the held positions are later compared with
  // the untouched parameter.
  std::vector<Ring> rings = GetParam().rings;
  const std::vector<Disc>& faces = GetParam().faces;
  HandleLayout::Spread(rings, faces, kGap);
  bool anyCrowded = false;
  for (size_t i = 0; i < rings.size(); ++i) {
    const Ring& a = rings[i];
    if (a.fixed) {
      EXPECT_EQ(a.at, GetParam().rings[i].at) << "a held ring stays under the finger";
    }
    bool crowded = false;
    for (size_t j = 0; j < rings.size(); ++j) {
      const Ring& b = rings[j];
      // Crowding is judged from where the rings started, not from where Spread left them.
      if (j != i && HandleLayout::Overlap(Start(a), a.radius, Start(b), b.radius, kGap)) {
        crowded = true;
      }
      if (j <= i) continue;
      EXPECT_FALSE(HandleLayout::Overlap(a.at, a.radius, b.at, b.radius, kGap, 0.01f))
          << "rings " << i << " and " << j;
    }
    for (const Disc& f : faces) {
      if (HandleLayout::Overlap(Start(a), a.radius, f.centre, f.radius, kGap)) crowded = true;
      if (!a.fixed) {
        EXPECT_FALSE(HandleLayout::Overlap(a.at, a.radius, f.centre, f.radius, kGap, 0.01f))
            << "ring " << i << " on a face";
      }
    }
    anyCrowded = anyCrowded || crowded;
  }
  // One crowded ring excuses the whole layout, since making room for it may push rings that had
  // space of their own.
  if (anyCrowded) return;
  for (const Ring& a : rings) {
    if (!a.fixed) {
      EXPECT_EQ(a.at, a.anchor) << "rings moved with room to spare";
    }
  }
}

// TwoOnOneSpot has no direction between its centres to push along. In ThreeInARow the centres are
// 8 apart with radii of 10, so neighbours overlap even without the gap.
const SpreadCase kCases[] = {
    {"FarApart", {R(0, 0), R(100, 0), R(0, 100)}, {}},
    {"TwoOnOneSpot", {R(50, 50), R(50, 50)}, {}},
    {"ThreeInARow", {R(0, 0), R(8, 0), R(16, 0)}, {}},
    {"CrouchBundle",
     {R(100, 100), R(104, 102), R(98, 96), R(101, 99), R(102, 101), R(100, 130)},
     {{{100, 160}, 20}}},
    {"RingOnAFace", {R(0, 0)}, {{{0, 0}, 25}}},
    {"HeldRingPushesTheOther", {Held(0, 0, {0, 0}), R(5, 0)}, {}},
    {"HeldRingKeepsItsOffset", {Held(0, 0, {30, 0}), R(30, 0), R(60, 0)}, {}},
    {"TwoFaces", {R(0, 0), R(60, 0), R(30, 0)}, {{{0, 0}, 15}, {{60, 0}, 15}}},
};

INSTANTIATE_TEST_SUITE_P(Layouts, HandleLayoutTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<SpreadCase>& p) {
                           // The name becomes part of the test's name, so it must be unique and
                           // hold only letters, digits and underscores.
                           return p.param.name;
                         });

}  // namespace
