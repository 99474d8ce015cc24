// Deriving from Bullet's shapes emits their inline virtual functions here, and btBoxShape's
// getPlane trips a false maybe-uninitialized report under optimisation.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

#include "platform/physics/PaddedShape.h"

#include <cassert>

namespace engine {

namespace {

template <class Shape>
class PaddedShape : public Shape {
 public:
  template <class... Args>
  explicit PaddedShape(Args... args) : Shape(args...) {
    pad_ = Shape::getAngularMotionDisc() * gContactBreakingThreshold;
    assert(pad_ >= 0);
  }

  void getAabb(const btTransform& t, btVector3& aabbMin, btVector3& aabbMax) const override {
    Shape::getAabb(t, aabbMin, aabbMax);
    const btVector3 grow(pad_, pad_, pad_);
    aabbMin -= grow;
    aabbMax += grow;
  }

  // The plain shape's sphere, so the breaking threshold does not grow with the padding.
  void getBoundingSphere(btVector3& center, btScalar& radius) const override {
    btVector3 aabbMin, aabbMax;
    Shape::getAabb(btTransform::getIdentity(), aabbMin, aabbMax);
    radius = (aabbMax - aabbMin).length() * btScalar(0.5);
    center = (aabbMin + aabbMax) * btScalar(0.5);
  }

 private:
  btScalar pad_ = 0;
};

}  // namespace

std::unique_ptr<btCollisionShape> MakePaddedBox(const btVector3& halfExtents) {
  return std::make_unique<PaddedShape<btBoxShape>>(halfExtents);
}

std::unique_ptr<btCollisionShape> MakePaddedSphere(btScalar radius) {
  return std::make_unique<PaddedShape<btSphereShape>>(radius);
}

std::unique_ptr<btCollisionShape> MakePaddedCapsule(int axis, btScalar radius, btScalar height) {
  assert(axis >= 0 && axis <= 2);
  if (axis == 0) return std::make_unique<PaddedShape<btCapsuleShapeX>>(radius, height);
  if (axis == 2) return std::make_unique<PaddedShape<btCapsuleShapeZ>>(radius, height);
  return std::make_unique<PaddedShape<btCapsuleShape>>(radius, height);
}

}  // namespace engine
