#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/render/PrimitiveMesh.h"

namespace engine {

// A mesh in GL buffers, with a vertex array whose attribute 0 is the position and 1 the
// normal. Attributes from `firstInstanceAttribute` on step once per instance; whoever draws
// points them at its instance data before each draw.
class GpuMesh {
 public:
  GpuMesh() = default;
  ~GpuMesh();
  GpuMesh(const GpuMesh&) = delete;
  GpuMesh& operator=(const GpuMesh&) = delete;

  void Upload(const MeshData& mesh, int firstInstanceAttribute, int instanceAttributes);
  void Bind() const;
  int indexCount() const { return indexCount_; }
  bool empty() const { return indexCount_ == 0; }
  // Meshes count up as they are uploaded. Sorting draws by this, not by address, keeps the
  // order the same on every run: where two opaque meshes meet at one depth, the first drawn
  // keeps the pixel, and heap addresses differ from run to run.
  uint64_t uploadOrder() const { return uploadOrder_; }

 private:
  void Release();

  unsigned int vao_ = 0;
  unsigned int vertices_ = 0;
  unsigned int indices_ = 0;
  int indexCount_ = 0;
  uint64_t uploadOrder_ = 0;
};

}  // namespace engine
