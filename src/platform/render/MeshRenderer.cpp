#include "platform/render/MeshRenderer.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/assets/FieldCodec.h"
#include "platform/objects/EngineObjectList.h"
#include "platform/objects/GameObject.h"
#include "platform/objects/Transform.h"
#include "platform/physics/Collider.h"

namespace engine {
namespace {

constexpr float kMinSize = 1e-4f;

float AtLeastMin(float v) {
  return std::isfinite(v) && v > kMinSize ? v : kMinSize;
}

float Largest(glm::vec3 v) {
  return std::max({std::abs(v.x), std::abs(v.y), std::abs(v.z)});
}

// The object's world pose without its scale: fitted shapes are scaled as physics scales them.
glm::mat4 PoseAt(const Transform& t, glm::vec3 localPoint) {
  glm::mat4 pose = glm::mat4_cast(t.rotation());
  pose[3] = glm::vec4(t.TransformPoint(localPoint), 1.f);
  return pose;
}

void PlaceCollider(const Collider& collider, const MeshRenderer& r, MeshRenderer::Placement& out) {
  const Transform& t = r.transform();
  const Collider::Shape shape = collider.shape();
  glm::vec3 s = glm::abs(t.lossyScale());
  if (!std::isfinite(s.x) || !std::isfinite(s.y) || !std::isfinite(s.z)) s = glm::vec3(1.f);
  const glm::mat4 pose = PoseAt(t, collider.center() + r.center);
  switch (shape.kind) {
    case Collider::ShapeKind::Box: {
      glm::vec3 extent = shape.size * s * r.size;
      for (int i = 0; i < 3; ++i) extent[i] = AtLeastMin(std::abs(extent[i]));
      out.mesh = PrimitiveMesh::Box;
      out.model = glm::scale(pose, extent);
      return;
    }
    case Collider::ShapeKind::Sphere: {
      const float diameter = AtLeastMin(2.f * shape.radius * Largest(s) * Largest(r.size));
      out.mesh = PrimitiveMesh::Sphere;
      out.model = glm::scale(pose, glm::vec3(diameter));
      return;
    }
    case Collider::ShapeKind::Capsule: {
      const int axis = shape.direction >= 0 && shape.direction <= 2 ? shape.direction : 1;
      const float across = axis == 0   ? std::max(s.y, s.z)
                           : axis == 1 ? std::max(s.x, s.z)
                                       : std::max(s.x, s.y);
      const float factor = Largest(r.size);
      const float radius = AtLeastMin(shape.radius * across * factor);
      const float height = std::max(shape.height, 2.f * shape.radius) * s[axis] * factor;
      glm::mat4 model = pose;
      if (axis == 0) model = glm::rotate(model, glm::radians(-90.f), glm::vec3(0, 0, 1));
      if (axis == 2) model = glm::rotate(model, glm::radians(90.f), glm::vec3(1, 0, 0));
      out.mesh = PrimitiveMesh::Capsule;
      const float straight = std::max(height - 2.f * radius, 0.f) / (2.f * radius);
      out.capsuleStraight = std::isfinite(straight) ? straight : 0.f;
      out.model = glm::scale(model, glm::vec3(2.f * radius));
      return;
    }
  }
}

}  // namespace

MeshRenderer::MeshRenderer() : list_(&EngineObjectList<MeshRenderer>::Of(Engine::current())) {
  list_->Add(this);
}

MeshRenderer::~MeshRenderer() {
  list_->Remove(this);
}

const std::vector<MeshRenderer*>& MeshRenderer::all() {
  return EngineObjectList<MeshRenderer>::Of(Engine::current()).items();
}

bool MeshRenderer::Place(Placement& out) const {
  out = Placement{};
  if (fitCollider) {
    const Collider* collider = GetComponent<Collider>();
    if (!collider) return false;
    PlaceCollider(*collider, *this, out);
    return true;
  }
  out.mesh = mesh;
  out.shape = shape.get();
  out.model = glm::scale(glm::translate(transform().localToWorld(), center), size);
  return true;
}

void MeshRenderer::Reflect(FieldList<MeshRenderer>& f) {
  f.Field("mesh", &MeshRenderer::mesh)
      .Field("shape", &MeshRenderer::shape)
      .Field("color", &MeshRenderer::color)
      .Field("lit", &MeshRenderer::lit)
      .Field("castShadow", &MeshRenderer::castShadow)
      .Field("fitCollider", &MeshRenderer::fitCollider)
      .Field("center", &MeshRenderer::center)
      .Field("size", &MeshRenderer::size);
}

}  // namespace engine
