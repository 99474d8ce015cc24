#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/assets/MeshAsset.h"
#include "platform/render/Occluder.h"
#include "platform/render/SceneCovers.h"

namespace engine {
namespace {

constexpr glm::vec2 kScreen(400.f, 400.f);

// A wall ten across, face at z = 0 looking toward +Z, with an opening two across in its
// middle, seen from ten in front of it.
class SceneCoversTest : public ::testing::Test {
 protected:
  SceneCoversTest() {
    cover.present = true;
    cover.solidLow = {-5.f, -5.f};
    cover.solidHigh = {5.f, 5.f};
    cover.openLow = {-1.f, -1.f};
    cover.openHigh = {1.f, 1.f};
    viewProjection = glm::perspective(glm::radians(60.f), 1.f, 0.1f, 100.f) *
                     glm::lookAt(eye, glm::vec3(0.f), glm::vec3(0, 1, 0));
  }
  SceneCovers Covers(const glm::mat4& model = glm::mat4(1.f)) const {
    SceneCovers covers;
    covers.Begin(viewProjection, eye, kScreen);
    covers.Add(cover, model);
    return covers;
  }
  glm::vec2 OnScreen(glm::vec3 world) const {
    const glm::vec4 p = viewProjection * glm::vec4(world, 1.f);
    return (glm::vec2(p) / p.w * 0.5f + 0.5f) * kScreen;
  }
  static bool Holds(const Occluder::Box& box, glm::vec2 p) {
    return p.x >= box.low.x && p.x <= box.high.x && p.y >= box.low.y && p.y <= box.high.y;
  }

  MeshAsset::Cover cover;
  glm::vec3 eye{0.f, 0.f, 10.f};
  glm::mat4 viewProjection{1.f};
};

TEST_F(SceneCoversTest, WhatLiesBehindTheFaceIsClippedToWhereItCanShow) {
  const SceneCovers covers = Covers();
  // Behind the solid part: not drawn at all.
  EXPECT_TRUE(covers.ClipFor({3.f, 3.f, -2.f}, glm::vec3(0.5f)).hidden());
  // Behind the opening: drawn, within the opening, which holds the middle of what it shows.
  const SceneCovers::Clip through = covers.ClipFor({0.f, 0.f, -2.f}, glm::vec3(0.5f));
  ASSERT_TRUE(through.clipped);
  ASSERT_FALSE(through.hidden());
  EXPECT_TRUE(Holds(through.box, OnScreen({0.f, 0.f, -2.f})));
  EXPECT_FALSE(Holds(through.box, OnScreen({3.f, 3.f, 0.f})));
  // Reaching past the wall's edge: the part beside it shows, and so does the opening.
  const SceneCovers::Clip beside = covers.ClipFor({5.f, 0.f, -2.f}, {2.f, 0.5f, 0.5f});
  ASSERT_TRUE(beside.clipped);
  EXPECT_TRUE(Holds(beside.box, OnScreen({7.f, 0.f, -2.f})));
}

TEST_F(SceneCoversTest, NothingIsClippedThatTheFaceMightNotHide) {
  const struct {
    const char* what;
    glm::vec3 center;
    glm::vec3 half;
  } cases[] = {
      {"in front of the face", {3.f, 3.f, 2.f}, glm::vec3(0.5f)},
      {"through the face", {3.f, 3.f, 0.f}, glm::vec3(0.5f)},
      {"touching the face from behind", {3.f, 3.f, -0.5f}, glm::vec3(0.5f)},
  };
  const SceneCovers covers = Covers();
  for (const auto& c : cases) {
    EXPECT_FALSE(covers.ClipFor(c.center, c.half).clipped) << c.what;
  }
}

TEST_F(SceneCoversTest, ACoverSeenFromBehindOrTooCloseHidesNothing) {
  const glm::vec3 behind(3.f, 3.f, -2.f);
  // The wall turned round: the eye sees the back of its face.
  const glm::mat4 turned = glm::rotate(glm::mat4(1.f), glm::radians(180.f), glm::vec3(0, 1, 0));
  EXPECT_FALSE(Covers(turned).ClipFor(-behind, glm::vec3(0.5f)).clipped);
  // The wall turned aside and so wide that one edge reaches behind the eye.
  cover.solidLow = {-50.f, -50.f};
  cover.solidHigh = {50.f, 50.f};
  const glm::mat4 aside = glm::rotate(glm::translate(glm::mat4(1.f), {0.f, 0.f, 5.f}),
                                      glm::radians(45.f), glm::vec3(0, 1, 0));
  EXPECT_TRUE(Covers(aside).empty());
  EXPECT_FALSE(Covers().empty());
  cover.present = false;
  EXPECT_TRUE(Covers().empty());
}

// Two walls, one behind the other: what the near one leaves, the far one may hide.
TEST_F(SceneCoversTest, EachCoverTakesAwayWhatItHides) {
  SceneCovers covers;
  covers.Begin(viewProjection, eye, kScreen);
  covers.Add(cover, glm::mat4(1.f));
  MeshAsset::Cover far = cover;
  far.openLow = {2.f, 2.f};
  far.openHigh = {3.f, 3.f};
  covers.Add(far, glm::translate(glm::mat4(1.f), {0.f, 0.f, -3.f}));
  // Behind both, in line with the near opening but not the far one: hidden.
  EXPECT_TRUE(covers.ClipFor({0.f, 0.f, -6.f}, glm::vec3(0.3f)).hidden());
  // Between them, in line with the near opening: shows through it.
  EXPECT_FALSE(covers.ClipFor({0.f, 0.f, -1.5f}, glm::vec3(0.3f)).hidden());
}

TEST(SceneCoversScissor, ScissorsHoldTheirBoxInWholePixelsWithinTheScreen) {
  SceneCovers covers;
  covers.Begin(glm::mat4(1.f), glm::vec3(0.f), {100.f, 50.f});
  EXPECT_EQ(covers.Scissor({{10.4f, 5.6f}, {20.2f, 30.f}}), glm::ivec4(10, 5, 11, 25));
  EXPECT_EQ(covers.Scissor({{-10.f, -5.f}, {200.f, 80.f}}), glm::ivec4(0, 0, 100, 50));
}

}  // namespace
}  // namespace engine
