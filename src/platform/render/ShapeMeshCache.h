#pragma once

#include <map>
#include <memory>

#include "platform/assets/MeshAsset.h"
#include "platform/render/GpuMesh.h"

namespace engine {

// The GL copies of the mesh assets being drawn. Each is uploaded the first time it is drawn
// and let go once nothing but this cache holds its asset.
class ShapeMeshCache {
 public:
  ShapeMeshCache(int firstInstanceAttribute, int instanceAttributes)
      : firstInstanceAttribute_(firstInstanceAttribute), instanceAttributes_(instanceAttributes) {}

  const GpuMesh& Get(const std::shared_ptr<const MeshAsset>& shape);
  // Frees the copies of assets no one else holds any more.
  void Prune();
  size_t size() const { return meshes_.size(); }

 private:
  struct Entry {
    std::shared_ptr<const MeshAsset> shape;
    std::unique_ptr<GpuMesh> mesh;
  };
  int firstInstanceAttribute_;
  int instanceAttributes_;
  std::map<const MeshAsset*, Entry> meshes_;
};

}  // namespace engine
