#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>
#include <vector>

#include "TestContext.h"
#include "platform/render/Camera.h"
#include "platform/render/Projection.h"

namespace engine {
namespace {

using testing::TestContext;

void ExpectNear(const glm::vec3& a, const glm::vec3& b, float eps) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

Camera& AddCamera(TestContext& ctx, const char* name, const char* tag = "Untagged") {
  Camera& camera = ctx.Add<Camera>(name);
  camera.gameObject().set_tag(tag);
  return camera;
}

TEST(CameraTest, MapsThroughTheObjectPoseLikeTheProjectionMaths) {
  struct Case {
    glm::ivec2 screen;
    glm::vec3 position;
    glm::vec3 euler;
    float fov;
  };
  const std::vector<Case> cases = {
      {{1080, 1920}, {0, 4, -10}, {20, 0, 0}, 60},
      {{1920, 1080}, {3, 1, 2}, {-10, 135, 5}, 45},
      {{800, 800}, {0, 0, 0}, {0, 0, 0}, 90},
  };
  const std::vector<glm::vec3> points = {{0, 0, 0}, {1, 2, 3}, {-2, 0.5f, 8}, {5, -1, -4}};
  for (const Case& c : cases) {
    TestContext ctx;
    ctx.engine().SetScreenSize(c.screen.x, c.screen.y);
    Camera& camera = AddCamera(ctx, "cam", Camera::kMainCameraTag);
    camera.fieldOfView = c.fov;
    camera.transform().set_position(c.position);
    camera.transform().set_eulerAngles(c.euler);
    ASSERT_EQ(Camera::main(), &camera);

    CameraPose pose{camera.transform().position(), camera.transform().rotation()};
    Lens lens{c.fov, 0.3f, 1000};
    glm::vec2 size(c.screen);
    EXPECT_FLOAT_EQ(camera.aspect(), size.x / size.y);
    for (const glm::vec3& p : points) {
      glm::vec3 screen = Camera::main()->WorldToScreenPoint(p);
      ExpectNear(screen, WorldToScreenPoint(pose, lens, size, p), 1e-3f);
      if (screen.z > 0.01f) ExpectNear(Camera::main()->ScreenToWorldPoint(screen), p, 1e-3f);
      Ray ray = camera.ScreenPointToRay(glm::vec2(screen));
      Ray expected = ScreenPointToRay(pose, lens, size, glm::vec2(screen));
      ExpectNear(ray.origin, expected.origin, 1e-5f);
      ExpectNear(ray.direction, expected.direction, 1e-5f);
    }
  }
}

TEST(CameraTest, ScreenCentreLooksAlongTheCameraForward) {
  TestContext ctx;
  Camera& camera = AddCamera(ctx, "cam");
  camera.transform().set_eulerAngles({0, 90, 0});
  Ray ray = camera.ScreenPointToRay({540, 960});
  ExpectNear(ray.direction, camera.transform().forward(), 1e-5f);
  glm::vec3 ahead = camera.WorldToScreenPoint(camera.transform().position() + glm::vec3(7, 0, 0));
  ExpectNear(ahead, {540, 960, 7}, 1e-3f);
}

TEST(CameraTest, MainPrefersTheTaggedActiveEnabledCamera) {
  TestContext ctx;
  EXPECT_EQ(Camera::main(), nullptr);
  Camera& plain = AddCamera(ctx, "plain");
  EXPECT_EQ(Camera::main(), &plain);
  Camera& tagged = AddCamera(ctx, "tagged", Camera::kMainCameraTag);
  EXPECT_EQ(Camera::main(), &tagged);

  tagged.set_enabled(false);
  EXPECT_EQ(Camera::main(), &plain);
  tagged.set_enabled(true);
  tagged.gameObject().SetActive(false);
  EXPECT_EQ(Camera::main(), &plain);
  plain.gameObject().SetActive(false);
  EXPECT_EQ(Camera::main(), nullptr);
  tagged.gameObject().SetActive(true);
  EXPECT_EQ(Camera::main(), &tagged);

  ctx.scene().DestroyImmediate(&tagged.gameObject());
  EXPECT_EQ(Camera::main(), nullptr);
}

TEST(CameraTest, CamerasBelongToTheirEngine) {
  TestContext ctx;
  Camera& mine = AddCamera(ctx, "cam", Camera::kMainCameraTag);
  {
    TestContext other;
    EXPECT_EQ(Camera::main(), nullptr);
    Camera& theirs = AddCamera(other, "cam", Camera::kMainCameraTag);
    EXPECT_EQ(Camera::main(), &theirs);
  }
  EXPECT_EQ(Camera::main(), &mine);
}

TEST(CameraTest, TemplateFieldsAreReflected) {
  TestContext ctx;
  const TypeInfo* type = ctx.engine().types().Find("Camera");
  ASSERT_NE(type, nullptr);
  for (const char* field : {"fieldOfView", "nearClipPlane", "farClipPlane"}) {
    EXPECT_NE(type->Field(field), nullptr) << field;
  }
}

}  // namespace
}  // namespace engine
