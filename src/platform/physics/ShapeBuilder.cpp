#include "platform/physics/ShapeBuilder.h"

#include "platform/objects/GameObject.h"
#include "platform/physics/PaddedShape.h"
#include "platform/physics/PhysicsEntries.h"
#include "platform/physics/PhysicsMath.h"

namespace engine {

using physics::AtLeastMin;
using physics::Finite;
using physics::kMinSize;
using physics::Num;
using physics::Same;
using physics::SameScale;
using physics::ToBt;
using physics::Vec;

namespace {

// Adds one more thing wrong with the shape to the sentence about it.
class Problems {
 public:
  void Note(const std::string& text) { text_ += text_.empty() ? text : "; it also " + text; }
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

std::unique_ptr<btCollisionShape> MakeBox(const Collider::Shape& declared, const glm::vec3& s,
                                          bool padded, Problems& problems, float& thickness) {
  if (!(declared.size.x > 0 && declared.size.y > 0 && declared.size.z > 0)) {
    problems.Note("has size " + Vec(declared.size) +
                  "; every side must be positive, so a side is at least " + Num(kMinSize));
  }
  const glm::vec3 size(AtLeastMin(declared.size.x), AtLeastMin(declared.size.y),
                       AtLeastMin(declared.size.z));
  const glm::vec3 half(AtLeastMin(size.x * s.x) * 0.5f, AtLeastMin(size.y * s.y) * 0.5f,
                       AtLeastMin(size.z * s.z) * 0.5f);
  thickness = std::min({half.x, half.y, half.z});
  return padded ? MakePaddedBox(ToBt(half)) : std::make_unique<btBoxShape>(ToBt(half));
}

std::unique_ptr<btCollisionShape> MakeSphere(const Collider::Shape& declared, const glm::vec3& s,
                                             bool padded, Problems& problems, float& thickness) {
  if (!(declared.radius > 0)) {
    problems.Note("has radius " + Num(declared.radius) + "; it must be positive, so " +
                  Num(kMinSize) + " is used");
  }
  const float r = AtLeastMin(AtLeastMin(declared.radius) * std::max({s.x, s.y, s.z}));
  thickness = r;
  return padded ? MakePaddedSphere(r) : std::make_unique<btSphereShape>(r);
}

std::unique_ptr<btCollisionShape> MakeCapsule(const Collider::Shape& declared, const glm::vec3& s,
                                              bool padded, Problems& problems, float& thickness) {
  int axis = declared.direction;
  if (axis < 0 || axis > 2) {
    problems.Note("has direction " + std::to_string(axis) +
                  "; it must be 0, 1 or 2 (X, Y, Z), so Y is used");
    axis = 1;
  }
  const float radius = AtLeastMin(declared.radius);
  float height = declared.height;
  if (!(declared.radius > 0)) {
    problems.Note("has radius " + Num(declared.radius) + "; it must be positive, so " +
                  Num(kMinSize) + " is used");
  } else if (!(height >= 2 * radius)) {
    problems.Note("has height " + Num(height) + ", less than twice its radius " + Num(radius) +
                  ", so it is taken as a sphere");
  }
  if (!(height >= 2 * radius)) height = 2 * radius;
  const float across = axis == 0   ? std::max(s.y, s.z)
                       : axis == 1 ? std::max(s.x, s.z)
                                   : std::max(s.x, s.y);
  const float r = AtLeastMin(radius * across);
  const float length = std::max(height * s[axis] - 2 * r, 0.f);
  thickness = r;
  if (padded) return MakePaddedCapsule(axis, r, length);
  if (axis == 0) return std::make_unique<btCapsuleShapeX>(r, length);
  if (axis == 1) return std::make_unique<btCapsuleShape>(r, length);
  return std::make_unique<btCapsuleShapeZ>(r, length);
}

}  // namespace

bool ShapeBuilder::Build(ColliderEntry& e, bool padded, Log& log) {
  const Collider& c = *e.collider;
  const Collider::Shape declared = c.shape();
  const glm::vec3 scale = c.transform().lossyScale();
  if (e.shape && e.padded == padded && Same(declared, e.dimensions) && SameScale(scale, e.scale)) {
    return false;
  }
  e.dimensions = declared;
  e.scale = scale;
  e.padded = padded;

  Problems problems;
  glm::vec3 s = glm::abs(scale);
  if (!Finite(s)) s = glm::vec3(1.f);
  switch (declared.kind) {
    case Collider::ShapeKind::Box:
      e.shape = MakeBox(declared, s, padded, problems, e.thickness);
      break;
    case Collider::ShapeKind::Sphere:
      e.shape = MakeSphere(declared, s, padded, problems, e.thickness);
      break;
    case Collider::ShapeKind::Capsule:
      e.shape = MakeCapsule(declared, s, padded, problems, e.thickness);
      break;
  }
  // Said again only when the declared dimensions are wrong in another way.
  if (!problems.text().empty()) {
    e.shapeWarning.Say(
        log, std::string(c.typeName()) + " on '" + c.gameObject().path() + "' " + problems.text());
  }
  return true;
}

}  // namespace engine
