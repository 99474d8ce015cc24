#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <vector>

#include "platform/render/Projection.h"

namespace engine {
namespace {

glm::quat Euler(float xDeg, float yDeg, float zDeg) {
  return glm::angleAxis(glm::radians(yDeg), glm::vec3(0, 1, 0)) *
         glm::angleAxis(glm::radians(xDeg), glm::vec3(1, 0, 0)) *
         glm::angleAxis(glm::radians(zDeg), glm::vec3(0, 0, 1));
}

std::vector<CameraPose> Poses() {
  return {
      {{0, 0, 0}, Euler(0, 0, 0)},      {{0, 0, 0}, Euler(0, 90, 0)},
      {{1, 2, -3}, Euler(30, 0, 0)},    {{-4, 1.5f, 2}, Euler(-20, 135, 10)},
      {{0, 5, -10}, Euler(15, 180, 0)}, {{2, -1, 0.5f}, Euler(70, -45, -30)},
  };
}

const std::vector<glm::vec2> kScreens = {{1920, 1080}, {1080, 1920}, {800, 800}};

// Offsets in the camera's own frame (x right, y up, z forward), some off screen, one behind.
const std::vector<glm::vec3> kLocalOffsets = {
    {0, 0, 5}, {1, 0, 5}, {0, 1, 2}, {-2, 1.5f, 8}, {3, -4, 1}, {0.2f, 0.1f, 0.4f}, {1, 1, -3},
};

glm::vec3 InFrontOf(const CameraPose& pose, const glm::vec3& local) {
  return pose.position + pose.rotation * local;
}

void ExpectVecNear(const glm::vec3& a, const glm::vec3& b, float eps) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST(ProjectionTest, PointStraightAheadLandsAtTheCentreAtItsDistance) {
  const Lens lens;
  for (const CameraPose& pose : Poses()) {
    for (const glm::vec2& size : kScreens) {
      for (float d : {0.5f, 5.f, 300.f}) {
        const glm::vec3 s = WorldToScreenPoint(pose, lens, size, InFrontOf(pose, {0, 0, d}));
        EXPECT_NEAR(s.x, size.x / 2, 1e-2f);
        EXPECT_NEAR(s.y, size.y / 2, 1e-2f);
        EXPECT_NEAR(s.z, d, 1e-3f * d);
      }
    }
  }
}

TEST(ProjectionTest, WorldRightIsScreenRightAndUpIsUp) {
  const CameraPose identity{{0, 0, 0}, {1, 0, 0, 0}};
  const glm::vec2 size(1920, 1080);
  const glm::vec3 right = WorldToScreenPoint(identity, Lens{}, size, {1, 0, 5});
  EXPECT_GT(right.x, size.x / 2 + 1);
  EXPECT_NEAR(right.y, size.y / 2, 1e-3f);
  const glm::vec3 up = WorldToScreenPoint(identity, Lens{}, size, {0, 1, 5});
  EXPECT_NEAR(up.x, size.x / 2, 1e-3f);
  EXPECT_GT(up.y, size.y / 2 + 1);

  // Turned around to look down -Z, world -X is on the right.
  const CameraPose back{{0, 0, 0}, Euler(0, 180, 0)};
  EXPECT_GT(WorldToScreenPoint(back, Lens{}, size, {-1, 0, -5}).x, size.x / 2 + 1);
}

TEST(ProjectionTest, PointsBehindTheCameraHaveNegativeDepth) {
  for (const CameraPose& pose : Poses()) {
    const glm::vec3 s = WorldToScreenPoint(pose, Lens{}, {640, 480}, InFrontOf(pose, {1, 2, -7}));
    EXPECT_NEAR(s.z, -7.f, 1e-4f);
  }
}

TEST(ProjectionTest, WorldToScreenToWorldRoundTrips) {
  for (const CameraPose& pose : Poses()) {
    for (const glm::vec2& size : kScreens) {
      for (float fov : {30.f, 60.f, 100.f}) {
        const Lens lens{fov, 0.3f, 1000.f};
        for (const glm::vec3& local : kLocalOffsets) {
          const glm::vec3 world = InFrontOf(pose, local);
          const glm::vec3 screen = WorldToScreenPoint(pose, lens, size, world);
          ExpectVecNear(ScreenToWorldPoint(pose, lens, size, screen), world, 1e-4f);
        }
      }
    }
  }
}

TEST(ProjectionTest, ScreenToWorldToScreenRoundTrips) {
  for (const CameraPose& pose : Poses()) {
    for (const glm::vec2& size : kScreens) {
      for (const glm::vec3& screen :
           {glm::vec3(0, 0, 1), glm::vec3(size, 4), glm::vec3(size.x * 0.3f, size.y * 0.8f, 12)}) {
        const glm::vec3 world = ScreenToWorldPoint(pose, Lens{}, size, screen);
        const glm::vec3 back = WorldToScreenPoint(pose, Lens{}, size, world);
        EXPECT_NEAR(back.x, screen.x, 1e-2f);
        EXPECT_NEAR(back.y, screen.y, 1e-2f);
        EXPECT_NEAR(back.z, screen.z, 1e-4f);
      }
    }
  }
}

TEST(ProjectionTest, VerticalFovSpansTheScreenHeight) {
  const CameraPose pose{{3, 1, -2}, Euler(10, 40, 0)};
  for (const glm::vec2& size : kScreens) {
    for (float fov : {40.f, 60.f, 90.f}) {
      const Lens lens{fov, 0.3f, 1000.f};
      const float tanHalf = std::tan(glm::radians(fov) / 2);
      const float aspect = size.x / size.y;
      for (float d : {1.f, 7.5f}) {
        const glm::vec3 top =
            WorldToScreenPoint(pose, lens, size, InFrontOf(pose, {0, d * tanHalf, d}));
        EXPECT_NEAR(top.x, size.x / 2, 1e-2f);
        EXPECT_NEAR(top.y, size.y, 1e-2f);
        const glm::vec3 bottomRight = WorldToScreenPoint(
            pose, lens, size, InFrontOf(pose, {d * tanHalf * aspect, -d * tanHalf, d}));
        EXPECT_NEAR(bottomRight.x, size.x, 1e-2f);
        EXPECT_NEAR(bottomRight.y, 0.f, 1e-2f);
      }
    }
  }
}

// One lens on screens of every shape in turn, and one screen through lenses in turn: each
// projection is the one its own lens and screen make.
TEST(ProjectionTest, EachPointIsProjectedForItsOwnLensAndScreen) {
  const CameraPose pose{{0, 0, 0}, Euler(0, 0, 0)};
  for (int round = 0; round < 2; ++round) {
    for (float fov : {40.f, 60.f}) {
      for (const glm::vec2& size : kScreens) {
        const Lens lens{fov, 0.3f, 1000.f};
        const float tanHalf = std::tan(glm::radians(fov) / 2);
        const float aspect = size.x / size.y;
        const glm::vec3 corner =
            WorldToScreenPoint(pose, lens, size, {2 * tanHalf * aspect, 2 * tanHalf, 2});
        EXPECT_NEAR(corner.x, size.x, 1e-2f) << fov << " " << size.x;
        EXPECT_NEAR(corner.y, size.y, 1e-2f) << fov << " " << size.x;
      }
    }
  }
}

TEST(ProjectionTest, RayThroughAPixelPassesThroughItsWorldPointsAtEveryDepth) {
  for (const CameraPose& pose : Poses()) {
    for (const glm::vec2& size : kScreens) {
      for (const glm::vec2& pixel : {size / 2.f, glm::vec2(0, 0), glm::vec2(size.x, size.y * 0.25f),
                                     glm::vec2(size.x * 0.9f, size.y)}) {
        const Ray ray = ScreenPointToRay(pose, Lens{}, size, pixel);
        ExpectVecNear(ray.origin, pose.position, 1e-6f);
        EXPECT_NEAR(glm::length(ray.direction), 1.f, 1e-5f);
        for (float d : {0.3f, 2.f, 50.f}) {
          const glm::vec3 p = ScreenToWorldPoint(pose, Lens{}, size, glm::vec3(pixel, d));
          const glm::vec3 toP = p - ray.origin;
          EXPECT_GT(glm::dot(toP, ray.direction), 0.f);
          EXPECT_NEAR(glm::length(glm::cross(toP, ray.direction)), 0.f, 1e-5f * glm::length(toP));
        }
      }
    }
  }
}

TEST(ProjectionTest, RayThroughTheCentreIsTheCameraForward) {
  for (const CameraPose& pose : Poses()) {
    const Ray ray = ScreenPointToRay(pose, Lens{}, {1080, 1920}, {540, 960});
    ExpectVecNear(ray.direction, pose.rotation * glm::vec3(0, 0, 1), 1e-5f);
  }
}

TEST(ProjectionTest, MatricesAgreeWithWorldToScreenPoint) {
  for (const CameraPose& pose : Poses()) {
    for (const glm::vec2& size : kScreens) {
      const Lens lens{55.f, 0.3f, 1000.f};
      const glm::mat4 viewProj = ProjectionMatrix(lens, size.x / size.y) * ViewMatrix(pose);
      for (const glm::vec3& local : kLocalOffsets) {
        if (local.z <= 0) {
          continue;
        }
        const glm::vec3 world = InFrontOf(pose, local);
        const glm::vec4 clip = viewProj * glm::vec4(world, 1);
        const glm::vec2 viaMatrices = (glm::vec2(clip) / clip.w + 1.f) * 0.5f * size;
        const glm::vec3 direct = WorldToScreenPoint(pose, lens, size, world);
        EXPECT_NEAR(viaMatrices.x, direct.x, 1e-2f);
        EXPECT_NEAR(viaMatrices.y, direct.y, 1e-2f);
        EXPECT_NEAR(clip.w, direct.z, 1e-4f);
      }
    }
  }
}

TEST(ProjectionTest, ClipDepthSpansNearToFar) {
  const CameraPose pose{{1, 2, 3}, Euler(20, -60, 5)};
  const Lens lens{60.f, 0.5f, 200.f};
  const glm::mat4 viewProj = ProjectionMatrix(lens, 9.f / 16.f) * ViewMatrix(pose);
  auto ndcDepth = [&](float d) {
    const glm::vec4 clip = viewProj * glm::vec4(InFrontOf(pose, {0.1f, -0.1f, d}), 1);
    return clip.z / clip.w;
  };
  EXPECT_NEAR(ndcDepth(lens.nearClip), -1.f, 1e-4f);
  EXPECT_NEAR(ndcDepth(lens.farClip), 1.f, 1e-3f);
  EXPECT_GT(ndcDepth(10.f), ndcDepth(5.f));
}

TEST(ProjectionTest, DegenerateInputsStayFinite) {
  const CameraPose pose{{0, 0, 0}, {1, 0, 0, 0}};
  auto finite = [](const glm::vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
  };
  EXPECT_TRUE(finite(WorldToScreenPoint(pose, Lens{}, {800, 600}, {1, 1, 0})));
  EXPECT_TRUE(finite(WorldToScreenPoint(pose, Lens{}, {0, 0}, {1, 1, 5})));
  EXPECT_TRUE(finite(ScreenToWorldPoint(pose, Lens{}, {0, 0}, {10, 10, 5})));
  EXPECT_TRUE(finite(ScreenPointToRay(pose, Lens{}, {0, 0}, {10, 10}).direction));
  const glm::mat4 p = ProjectionMatrix(Lens{}, 0.f);
  for (int c = 0; c < 4; ++c) {
    EXPECT_TRUE(finite(glm::vec3(p[c])));
  }
}

}  // namespace
}  // namespace engine
