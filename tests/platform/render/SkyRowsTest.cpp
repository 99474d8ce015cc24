#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>
#include <string>
#include <vector>

#include "platform/render/SkyRows.h"

namespace engine {
namespace {

constexpr glm::vec2 kScreen(200.f, 400.f);

// Standing two above the ground, looking down the +Z axis a little toward the ground.
glm::mat4 View() {
  return glm::perspective(glm::radians(60.f), kScreen.x / kScreen.y, 0.3f, 200.f) *
         glm::lookAt(glm::vec3(0.f, 2.f, -5.f), glm::vec3(0.f, 0.f, 20.f), glm::vec3(0, 1, 0));
}

// The standard plane (ten across) grown to `size` and laid with its middle at `at`.
glm::mat4 Floor(glm::vec3 at, glm::vec2 size) {
  return glm::scale(glm::translate(glm::mat4(1.f), at),
                    glm::vec3(size.x / 10.f, 1.f, size.y / 10.f));
}

// The row a point of the ground shows on, counted from the bottom.
float RowOf(glm::vec3 world) {
  const glm::vec4 p = View() * glm::vec4(world, 1.f);
  return (p.y / p.w * 0.5f + 0.5f) * kScreen.y;
}

struct Case {
  std::string name;
  std::vector<glm::mat4> floors;
  // The answer lies in [low, high].
  float low;
  float high;
};

TEST(SkyRowsTest, RowsCountAsCoveredOnlyWhereFloorsSpanTheScreen) {
  constexpr int kFrom = 20;
  const float farEdge = RowOf({0.f, 0.f, 100.f});
  const Case cases[] = {
      {"no floor", {}, kFrom, kFrom},
      {"one wide floor, up to its far edge",
       {Floor({0, 0, 50}, {400, 110})},
       farEdge - 2.f,
       farEdge + 1.f},
      {"two halves side by side, overlapping",
       {Floor({-99, 0, 50}, {200, 110}), Floor({99, 0, 50}, {200, 110})},
       farEdge - 2.f,
       farEdge + 1.f},
      {"two halves with a gap between them",
       {Floor({-101, 0, 50}, {200, 110}), Floor({101, 0, 50}, {200, 110})},
       kFrom,
       kFrom},
      {"a floor narrower than the screen", {Floor({0, 0, 60}, {2, 80})}, kFrom, kFrom},
      {"a floor behind the eye", {Floor({0, 0, -60}, {400, 100})}, kFrom, kFrom},
      {"a floor past the far plane", {Floor({0, 0, 400}, {400, 100})}, kFrom, kFrom},
  };
  for (const Case& c : cases) {
    SkyRows rows;
    rows.Begin(View(), kScreen);
    for (const glm::mat4& floor : c.floors) rows.AddFloor(floor);
    const int answer = rows.FirstUncovered(kFrom);
    EXPECT_GE(static_cast<float>(answer), c.low) << c.name;
    EXPECT_LE(static_cast<float>(answer), c.high) << c.name;
  }
}

TEST(SkyRowsTest, AnAnswerKeptForAStillViewFollowsAFloorThatMoves) {
  SkyRows rows;
  for (const float farZ : {100.f, 60.f, 100.f}) {
    rows.Begin(View(), kScreen);
    rows.AddFloor(Floor({0.f, 0.f, farZ / 2.f - 5.f}, {400.f, farZ + 10.f}));
    const float farEdge = RowOf({0.f, 0.f, farZ});
    const int answer = rows.FirstUncovered(20);
    EXPECT_GE(static_cast<float>(answer), farEdge - 2.f) << farZ;
    EXPECT_LE(static_cast<float>(answer), farEdge + 1.f) << farZ;
  }
}

}  // namespace
}  // namespace engine
