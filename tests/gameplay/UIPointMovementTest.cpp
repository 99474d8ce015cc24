/*
 * Drags a character's point through a separate handle on the canvas instead of pressing the point
 * itself. The fixture loads the two-character level with its three walls held back, and MakeHandle
 * builds a handle tied to one point. The tests press, move and release that handle, then check
 * where it and its point end up.
 */
#include <gtest/gtest.h>

#include <memory>

#include "GameplayWorld.h"
#include "platform/animation/FabrikSolver.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace {

using engine::LogLevel;
using gameplay_testing::GameplayWorld;

glm::vec2 Flat(const glm::vec3& v) {
  return {v.x, v.y};
}

// The two-character stage with walls held back, and an on-screen handle for one drag point
// whose depth child sits 6 units into the screen, where the characters stand.
class UIPointMovementTest : public ::testing::Test {
 protected:
  UIPointMovementTest() {
    w.LoadLevel(4);
    for (size_t i = 0; i < 3; ++i) w.wall(i)->isMove = false;
  }

  // The scene owns the new objects, so the returned reference is good while w keeps them. Both
  // anchors sit in the lower left corner, which makes 100, 300 an offset from there.
  UIPointMovement& MakeHandle(PointMovement* point) {
    engine::GameObject& handle = w.ctx().scene().CreateObject(
        "Handle", &w.canvas->gameObject(), std::make_unique<engine::RectTransform>());
    auto& rect = static_cast<engine::RectTransform&>(handle.transform());
    rect.set_anchorMin({0, 0});
    rect.set_anchorMax({0, 0});
    rect.set_sizeDelta({80, 80});
    rect.set_anchoredPosition({100, 300});
    handle.AddComponent<engine::Image>();
    auto* ui = handle.AddComponent<UIPointMovement>();
    engine::GameObject& depth =
        w.ctx().scene().CreateObject("Depth", &handle, std::make_unique<engine::RectTransform>());
    depth.transform().set_localPosition({0, 0, 6});
    ui->point = point;
    // The handle itself lies at z 0 on the canvas; the depth for the drag comes from this child,
    // and the tests expect to find its 6 in zCoord.
    ui->rectTransform = static_cast<engine::RectTransform*>(&depth.transform());
    return *ui;
  }
  glm::vec2 HandleAt(UIPointMovement& h) { return Flat(h.transform().position()); }

  GameplayWorld w;
};

// Holding one character's handle marks both as moving, and the release clears both. Unlike a press
// on the point, it keeps the chain length at 1.
TEST_F(UIPointMovementTest, HoldingAHandleMarksEveryCharacterMovingAndDragsThePoint) {
  PointMovement* point = w.point(0, 0);
  UIPointMovement& handle = MakeHandle(point);
  w.Frames(1);
  w.Press(HandleAt(handle));
  w.Frames(1);
  EXPECT_FALSE(point->isFollowBone);
  EXPECT_TRUE(w.player(0)->isMoving);
  EXPECT_TRUE(w.player(1)->isMoving);
  EXPECT_EQ(point->chainSolver->chainLength, 1) << "a handle leaves the chain alone";
  EXPECT_NEAR(point->zCoord, 6.f, 1e-3f);

  const glm::vec2 to(420, 900);
  w.Move({300, 700});
  w.Move(to);
  w.Frames(1);
  // Both moves came before a single frame, so two lines in the log show that each was handled and
  // not merged into one.
  EXPECT_EQ(w.log().Count(LogLevel::Info, "haha"), 2);
  EXPECT_NEAR(glm::distance(HandleAt(handle), to), 0.f, 1e-3f);
  EXPECT_EQ(handle.transform().position().z, 0.f);
  glm::vec3 expected = w.camera->ScreenToWorldPoint({to.x, to.y, 6.f});
  EXPECT_NEAR(glm::distance(point->transform().position(), expected), 0.f, 1e-3f);

  w.Release(to);
  w.Frames(1);
  EXPECT_TRUE(point->isFollowBone);
  EXPECT_FALSE(w.player(0)->isMoving);
  EXPECT_FALSE(w.player(1)->isMoving);
  glm::vec3 bone = point->boneObject->transform().position();
  EXPECT_NEAR(glm::distance(point->transform().position(), bone), 0.f, 1e-4f);
  // After the release the handle goes to the bone's place on screen, together with the point.
  EXPECT_NEAR(glm::distance(HandleAt(handle), Flat(w.ScreenOf(bone))), 0.f, 0.05f);
}

TEST_F(UIPointMovementTest, AWholeBodyHandleAndItsPointStayWhereTheyWereLetGo) {
  PointMovement* body = w.point(1, 9);
  UIPointMovement& handle = MakeHandle(body);
  w.Frames(1);
  w.Press(HandleAt(handle));
  w.Frames(1);
  glm::vec3 hips = body->boneObject->transform().position();
  glm::vec3 pointer = body->GetMouseWorldPos();
  // For the whole-body point the offset runs from the finger to the hips, not to the point.
  EXPECT_NEAR(glm::distance(body->offset, hips - pointer), 0.f, 1e-4f);
  const glm::vec2 to(500, 500);
  w.Move(to);
  w.Frames(1);
  // Read before the release, to show that this point does not snap to its bone as a limb point
  // does.
  const glm::vec3 left = body->transform().position();
  w.Release(to);
  w.Frames(1);
  EXPECT_EQ(body->transform().position(), left);
  EXPECT_NEAR(glm::distance(HandleAt(handle), to), 0.f, 1e-3f);
  EXPECT_FALSE(w.player(0)->isMoving);
}

}  // namespace
