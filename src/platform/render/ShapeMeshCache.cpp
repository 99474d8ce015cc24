#include "platform/render/ShapeMeshCache.h"

namespace engine {

const GpuMesh& ShapeMeshCache::Get(const std::shared_ptr<const MeshAsset>& shape) {
  Entry& entry = meshes_[shape.get()];
  if (!entry.mesh) {
    // Holding the asset keeps its address from being reused by another while it is here.
    entry.shape = shape;
    entry.mesh = std::make_unique<GpuMesh>();
    MeshData data;
    data.vertices.reserve(shape->vertices.size());
    for (const MeshAsset::Corner& c : shape->vertices) {
      data.vertices.push_back({c.position, c.normal});
    }
    data.indices = shape->indices;
    entry.mesh->Upload(data, firstInstanceAttribute_, instanceAttributes_);
  }
  return *entry.mesh;
}

void ShapeMeshCache::Prune() {
  for (auto it = meshes_.begin(); it != meshes_.end();) {
    it = it->second.shape.use_count() <= 1 ? meshes_.erase(it) : std::next(it);
  }
}

}  // namespace engine
